// Fixed identity of the application.
#pragma once

namespace talvek::identity {

inline constexpr const char* kProductName = "Talvek V Studio";
inline constexpr const char* kVersion = "0.2.1";
inline constexpr const char* kDescription = "Quorvelin Talvek V Studio Alpha";
inline constexpr const char* kCompany = "quorvelin";
// Also names the per-user data folder.
inline constexpr const char* kBundleId = "com.quorvelin.talvekstudio";
inline constexpr const char* kMainWindowLabel = "main";
inline constexpr const char* kFatalStartMessage = "Talvek V Studio could not initialize WebView2";

} // namespace talvek::identity
