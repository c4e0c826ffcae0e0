#pragma once
// A pause inside every durable save, for the power-cut tests. When the
// environment variable KH_TEST_SAVE_PAUSE holds a number of milliseconds
// (1-60000), each save of a file kept for recovery (the meter bank, the
// persistent blocks) waits that long with its temporary file written and not
// yet renamed over the old one, so a test can cut the program off there.
// Without the variable (normal use) saves never wait.

// Reads the variable and installs the pause; does nothing when it is unset
// or not such a number.
void StartTestSavePause();
