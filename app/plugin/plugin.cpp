#include "app/plugin/plugin.h"

#include <windows.h>

#include "app/shared/controls.h"
#include "app/shared/globals.h"
#include "platform/application.h"
#include "platform/handles.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

constexpr const char* kLibraryLoadFailed = "载入动态链接库失败,请检查路径是否正确\r\n当前输入路径为:";
constexpr const char* kExportMissing = "动态链接库没有这个接口,请检查接口是否正确\r\n当前输入接口为:";

constexpr platform::DllCommand kPluginEntry{"", "DLL_调用插件接口"};

}  // namespace

bool PrepareMessagePlugin(const platform::GbkText& path, const platform::GbkText& exportName,
                          platform::GbkText& errorText) {
  {
    // A test load only: released on every path before the runtime loads the library for good.
    platform::Library library(LoadLibraryA(path.c_str()));
    if (!library) {
      errorText = kLibraryLoadFailed + path;
      return false;
    }
    if (!GetProcAddress(library.get(), exportName.c_str())) {
      errorText = kExportMissing + exportName;
      return false;
    }
  }
  return platform::RedirectNextDllCall(path, exportName);
}

int DLL_调用插件接口(int window, int second, int third, const char* fourth, int fifth, const char* sixth,
                     const char* seventh) {
  return platform::CallDll(kPluginEntry, window, second, third, fourth, fifth, sixth, seventh);
}

bool RunMessagePluginTest() {
  const platform::GbkText path = platform::GetRunDirectory() + kMessagePluginFile;
  platform::GbkText errorText;
  if (!PrepareMessagePlugin(path, kMessagePluginExport, errorText)) {
    platform::ShowMessageBox(errorText, MB_ICONERROR | MB_OK);
    return false;
  }
  // Nothing between the preparation and the entry's call goes through a DLL command, so the armed
  // redirection is the entry's.
  const int window = platform::ToInt(platform::GridGetData(高级表格1(), 1, 1));
  pluginWindow = DLL_调用插件接口(window, 0, 0, "", 0, "", "");
  return true;
}
