// The editor's start-up and main loop, the status line and the F dialogue.
#pragma once

namespace editor {

// What Esc opens at once in the pass that read it: the file menu, which lives
// above the editor and is registered by the program's entry. It returns with
// LastKey holding the last key it read, for the next pass to act on.
using FileMenuHandler = void (*)();
void SetFileMenu(FileMenuHandler menu);

// Start-up, then `after_start_up` when given (the program's entry shows the
// map it starts with there), then the main loop; never returns.
[[noreturn]] void RunEditor(void (*after_start_up)() = nullptr);
// The start-up sequence, up to the first pass.
void StartUp();
// One pass of the main loop: ActOnLastKey, then ReadNextKey.
void MainLoopPass();
// The pass up to its key read: the cursor frame moved by LastKey, the status
// line, and Space or F acted on.
void ActOnLastKey();
// The end of the pass: the next key into LastKey, and Esc's menu at once.
void ReadNextKey();
// Writes the cursor position, the type under the cursor and its cell number.
void ShowStatusLine();
// Asks for a field number 0..14 and makes it the current field type.
void AskFieldType();

}  // namespace editor
