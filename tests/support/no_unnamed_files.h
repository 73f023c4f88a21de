// Makes the kernel refuse unnamed temporary files (open with O_TMPFILE) in the calling process
// and every program it starts, with EOPNOTSUPP, as a vfat, NFS or FUSE file system refuses
// them: a program run so writes its files the way it must on such a file system, through named
// temporary files. For QProcess::setChildProcessModifier: it runs in the child, before exec.
#pragma once

#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace stipendo::testing {

#if defined(__x86_64__)
inline constexpr bool kUnnamedFilesCanBeRefused = true;

// False when the kernel would not take the filter.
inline bool RefuseUnnamedFiles() {
    constexpr unsigned kFlagsOfOpen = offsetof(seccomp_data, args[1]);
    constexpr unsigned kFlagsOfOpenat = offsetof(seccomp_data, args[2]);
    constexpr unsigned kUnnamed = O_TMPFILE & ~O_DIRECTORY;
    sock_filter program[] = {
        // Another architecture's calls are let through (there are none here).
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // The flags of openat(folder, path, flags) and of open(path, flags); other calls pass.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 3, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsOfOpenat),
        BPF_JUMP(BPF_JMP | BPF_JA, 1, 0, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsOfOpen),
        // (the flags' low word, which holds the one bit O_TMPFILE adds to O_DIRECTORY)
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter = {static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
#else
inline constexpr bool kUnnamedFilesCanBeRefused = false;
inline bool RefuseUnnamedFiles() { return false; }
#endif

}  // namespace stipendo::testing
