#include "ui/url_opener.hpp"

#include "ui/device_url.hpp"

#include <QPointer>
#include <QThreadPool>

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <string>
#include <utility>

namespace vostrel {

namespace {

// Shell calls may load handlers and wait on them, so they run on a pool thread; the answer comes
// back to the UI thread, where `context` is checked before anything is called.
template <typename Work> void runInBackground(QObject &context, UrlOpener::Done done, Work work) {
  QPointer<QObject> guard(&context);
  QThreadPool::globalInstance()->start([guard = std::move(guard), done = std::move(done),
                                        work = std::move(work)]() mutable {
    OpenerAnswer answer;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    try {
      answer.value = work();
    } catch (...) {
      answer.error = std::current_exception();
    }
    if (SUCCEEDED(com)) {
      CoUninitialize();
    }
    answerOnUiThread(std::move(guard), std::move(done), std::move(answer));
  });
}

// True when the registry names a program for the http protocol.
bool httpHandlerRegistered() {
  wchar_t executable[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  const HRESULT result = AssocQueryStringW(ASSOCF_IS_PROTOCOL, ASSOCSTR_EXECUTABLE, L"http",
                                           L"open", executable, &size);
  return SUCCEEDED(result) && executable[0] != L'\0';
}

class WindowsUrlOpener final : public UrlOpener {
public:
  void canOpen(const QUrl &, QObject &context, Done done) override {
    runInBackground(context, std::move(done), [] { return httpHandlerRegistered(); });
  }

  void open(const QUrl &url, QObject &context, Done done) override {
    std::wstring text = urlText(url).toStdWString();
    runInBackground(context, std::move(done), [text = std::move(text)] {
      const auto instance = reinterpret_cast<INT_PTR>(
          ShellExecuteW(nullptr, L"open", text.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
      // ShellExecute reports success as a value above 32.
      return instance > 32;
    });
  }
};

} // namespace

std::unique_ptr<UrlOpener> createPlatformUrlOpener() {
  return std::make_unique<WindowsUrlOpener>();
}

} // namespace vostrel
