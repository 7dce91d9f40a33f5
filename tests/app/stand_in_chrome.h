#pragma once

namespace velmo::test {

// The Chrome version the program's tests record as installed, which the
// stand-in driver.exe also names as its own (scripts/lib/demo-gui records it
// too).
inline constexpr char kStandInChromeVersion[] = "120.0.6099.71";
inline constexpr wchar_t kStandInChromeVersionW[] = L"120.0.6099.71";

}  // namespace velmo::test
