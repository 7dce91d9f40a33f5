#pragma once

namespace velmo::test {

// The Chrome version the program's tests record as installed, which the
// stand-in driver.exe also names as its own (scripts/lib/demo-gui records it
// too). Chrome for Testing's index names the same version for its milestone,
// so that a download finds the stand-in's version.
inline constexpr char kStandInChromeVersion[] = "120.0.6099.109";
inline constexpr wchar_t kStandInChromeVersionW[] = L"120.0.6099.109";

}  // namespace velmo::test
