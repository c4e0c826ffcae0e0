#pragma once
// Message display helpers the feature games share.

// Gives the message display back to the game after a feature wrote its own
// texts: flashing off, the whole display as the window, the cursor mode
// plain, and the credit and bank fields rewritten at their next update. The
// cells and the cursor are left as they are.
void HandBackMessageDisplay();
