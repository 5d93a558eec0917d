#pragma once
// The digits' format dialog, opened for a fare digit of the panel: the
// console waits, disabled, while it is open; the format the dialog leaves
// goes to that digit, and to all 24 when it is confirmed.

class FareDisplayWindow;

void EditFareDigitFormat(FareDisplayWindow& panel, int n);
