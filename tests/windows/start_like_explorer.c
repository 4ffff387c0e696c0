/* start_like_explorer PROGRAM [ARGUMENT]...: starts PROGRAM as Explorer
 * starts a window program, with no console and no standard handles (none
 * inherited), waits for it and ends with its exit code (1 when it cannot be
 * started). Built and run under Wine by tests/windows/run.sh. */
#include <windows.h>

#include <wchar.h>

int wmain(void) {
  /* The command line after this program's own name, as it was given. */
  wchar_t *line = GetCommandLineW();
  int quoted = 0;
  while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
    if (*line == L'"') quoted = !quoted;
    ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &startup,
                      &process))
    return 1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  return (int)code;
}
