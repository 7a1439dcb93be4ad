// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/url_opener.hpp"
#include "ui/blocking_calls.hpp"
#include "ui/device_url.hpp"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <optional>
#include <string>
#include <utility>

namespace vostrel {

namespace {

// Shell calls may load handlers that use COM; each call runs in an apartment of its own thread.
class ComApartment {
public:
  ComApartment()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) {
      CoUninitialize();
    }
  }
  ComApartment(const ComApartment &) = delete;
  ComApartment &operator=(const ComApartment &) = delete;

private:
  HRESULT result_;
};

// True when the registry names a program for the http protocol.
bool httpHandlerRegistered() {
  wchar_t executable[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  const HRESULT result = AssocQueryStringW(ASSOCF_IS_PROTOCOL, ASSOCSTR_EXECUTABLE, L"http",
                                           L"open", executable, &size);
  return SUCCEEDED(result) && executable[0] != L'\0';
}

// Shell calls may load handlers and wait on them, so they run off the UI thread.
class WindowsUrlOpener final : public UrlOpener {
public:
  void canOpen(const QUrl &url, QObject &context, Done done) override {
    calls_.run(context, std::move(done), [url] {
      const ComApartment apartment;
      if (!httpHandlerRegistered()) {
        return OpenerAnswer{false, {}, std::nullopt};
      }
      return OpenerAnswer{true, {}, UrlLaunch{url, {}, {}}};
    });
  }

  void open(const UrlLaunch &launch, QObject &context, Done done) override {
    calls_.run(context, std::move(done), [text = urlText(launch.url).toStdWString()] {
      const ComApartment apartment;
      const auto instance = reinterpret_cast<INT_PTR>(
          ShellExecuteW(nullptr, L"open", text.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
      // ShellExecute reports success as a value above 32.
      return OpenerAnswer{instance > 32, {}, std::nullopt};
    });
  }

private:
  BlockingCalls calls_;
};

} // namespace

std::unique_ptr<UrlOpener> createPlatformUrlOpener() {
  return std::make_unique<WindowsUrlOpener>();
}

} // namespace vostrel
