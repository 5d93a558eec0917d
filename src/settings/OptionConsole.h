#pragma once
// What the options reach on the console, which stands above the settings:
// its backlight switch and its ticket preview. The console implements it.

#include <QStringList>

class OptionConsole {
public:
    virtual ~OptionConsole() = default;
    // The backlight state now pressed: 0 OFF, 1 ON1, 2 otherwise.
    virtual int BacklightIndex() const = 0;
    // Switches the panel to backlight state index.
    virtual void onBacklightChosen(int index) = 0;
    // The ticket preview picture's size in pixels, as a ticket plug-in asks.
    virtual void SetPreviewSize(int width, int height) = 0;
    // The company names the ticket preview offers, none of them chosen.
    virtual void SetCompanies(const QStringList& names) = 0;
};
