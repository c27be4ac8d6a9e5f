// Script threads: an interpreter run on a fiber of its own, and the
// registry of named threads.
#pragma once

#include <cstdint>
#include <string>

namespace vesqua::script {

class TextScript;

// Starts `thread` on a new fiber running ScriptThreadProc. From then on
// the thread owns the interpreter and deletes it when it ends, also when
// it is dropped (a dropped thread that never ran is deleted by the table).
// A name is entered in the fork registry only once the fiber exists (and
// only while an outermost run keeps a registry). Answers false, leaving
// the interpreter to the caller, when no fiber could be made.
bool StartScriptThread(TextScript* thread, const std::string* name);

// The procedure of every thread fiber (argument: the interpreter): runs
// RunWithInit from the start label, then again from the continue label
// when KILL set one; an error other than an orderly quit goes to the
// host's ReportThreadError. Then the thread's registry entry goes and the
// interpreter is deleted; a thread being dropped does the same while it
// unwinds.
void ScriptThreadProc(intptr_t argument);

// The registry entry of this interpreter is removed, when there is one.
void UnregisterThread(TextScript* thread);

}  // namespace vesqua::script
