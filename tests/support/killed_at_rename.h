// Kills the calling process, at once and with no chance to tidy up (as kill -9 does), the
// moment it renames a file: a program run so is stopped after it wrote a file whole beside
// the one it replaces and gave it a name, but before that file took the old one's place. For
// QProcess::setChildProcessModifier: it runs in the child, before exec.
#pragma once

#include <cstddef>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace stipendo::testing {

#if defined(__x86_64__)
inline constexpr bool kKillAtRenameWorks = true;

// False when the kernel would not take the filter.
inline bool KillAtRename() {
    sock_filter program[] = {
        // Another architecture's calls are let through (there are none here).
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rename, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    };
    const sock_fprog filter = {static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
#else
inline constexpr bool kKillAtRenameWorks = false;
inline bool KillAtRename() { return false; }
#endif

}  // namespace stipendo::testing
