#pragma once
// Whether the game's records (the meter bank, the non-volatile block) reach
// the disk. A save that fails is told once, on standard error and in the game
// log, naming the file and the reason; while any record cannot be saved the
// game takes no new stake, and the first save that works again lifts that.

// Reports how one save of a record file ended; error is the errno of a
// failure. The first failure after a good save is told, and the first good
// save after a failure.
void NoteRecordSave(const char* gamePath, bool saved, int error);
// True while every record file's last save worked.
bool RecordsSaveable();
// True while this record file's last save failed.
bool RecordSaveFailing(const char* gamePath);
// Forgets every failure; for tests.
void ResetRecordSavesForTest();
