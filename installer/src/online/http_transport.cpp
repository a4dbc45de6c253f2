/*
 * Holds the GET function the online logic calls, HttpGet until a test assigns another through the
 * returned reference, and the scheme test shared by every build.
 */
#include "installer/src/online/http_client.h"

namespace {

HttpGetFunction g_transport = &HttpGet;

}  // namespace

HttpGetFunction& HttpTransport() { return g_transport; }

bool IsHttpsUrl(const std::string& url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  return true;
}
