// The kernel's version test: GetVersion.
#include "platform/testing.h"

namespace stipendo::platform {
namespace {

constexpr DWORD kVersion310 = 0x0A03;  // major 3 in the low byte, minor 10 in the high byte
DWORD reportedVersion = 0;

}  // namespace

namespace testing {
void SetReportedVersion(DWORD version) { reportedVersion = version; }
}  // namespace testing

}  // namespace stipendo::platform

using namespace stipendo::platform;

DWORD GetVersion() { return reportedVersion != 0 ? reportedVersion : kVersion310; }
