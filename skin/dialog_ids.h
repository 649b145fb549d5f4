#pragma once

// Template and control IDs of the help and About dialogs. Like the main window's, they stay
// below wxID_LOWEST (4999), so they never collide with wx's own.

namespace kelvane {

inline constexpr int IDD_HELP_DIALOG = 201;
inline constexpr int IDD_ABOUT_DIALOG = 202;

// The OK button of both dialogs.
inline constexpr int IDC_OK = 300;

// The links of the About dialog.
inline constexpr int IDC_HOMEPAGE_LINK = 330;
inline constexpr int IDC_SUPPORT_MAIL_LINK = 331;
inline constexpr int IDC_SALES_MAIL_LINK = 332;

}  // namespace kelvane
