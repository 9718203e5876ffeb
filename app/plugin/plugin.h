#pragma once
// The message plug-in: a library under the program's directory whose entry is handed the target
// window and answers a window that later learns every new target.
#include "platform/dll_call.h"
#include "platform/types.h"

constexpr const char* kMessagePluginFile = "\\Kalvuro\\发送消息.dll";
constexpr const char* kMessagePluginExport = "DLL_统一调用插件接口";

// Checks that the library loads and has the export, then arms the redirection of the next DLL
// command to it. On a missing library or export, errorText gets the message for the user.
bool PrepareMessagePlugin(const platform::GbkText& path, const platform::GbkText& exportName,
                          platform::GbkText& errorText);

// The plug-in's entry: stdcall, seven 4-byte arguments. Declared without a library, so it reaches
// the plug-in only through the redirection that PrepareMessagePlugin arms.
int DLL_调用插件接口(int window, int second, int third, const char* fourth, int fifth, const char* sixth,
                     const char* seventh);

// Operation 13: hands the handle row's window to the plug-in and keeps its answer in pluginWindow;
// false, after an error box, when the plug-in cannot be used.
bool RunMessagePluginTest();
