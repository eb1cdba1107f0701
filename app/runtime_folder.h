#ifndef MORVALEN_APP_RUNTIME_FOLDER_H
#define MORVALEN_APP_RUNTIME_FOLDER_H

// Where XDG_RUNTIME_DIR is not set, or names a folder it may not use, Qt
// makes a runtime folder of its own in the temporary folder, runtime-USER,
// and leaves it there. One that this start brings into being goes when the
// program ends, however it ends.
namespace morvalen::startup {

// Notes the folder when this start would make it, and has it removed at exit
// and on the signals that end the program.
void TidyRuntimeFolder();

// Removes the noted folder, if empty. Safe in a signal handler.
void RemoveRuntimeFolder();

}  // namespace morvalen::startup

#endif
