#pragma once

namespace kelvane {

// Gives the calling thread a descriptor table of its own, a copy of the one it shared until
// then; true when it did (Linux), false where the system keeps one table a process. With many
// threads opening and closing many small files, the lock of the shared table is where their
// time goes; with a table each, they never meet there.
//
// What the copy means: a descriptor opened before the call is open in both tables, and
// closing it in one leaves it open in the other, until that one closes it or its thread ends
// (when the system closes all that is left in its table). One opened after the call exists
// only on its own thread: no other thread may be handed it. So call it first on a thread
// started for the work, before any thread of the work opens anything (ParallelPlan's
// m_prepareThread), and never on a thread that opens descriptors for others.
bool TakePrivateDescriptors();

}  // namespace kelvane
