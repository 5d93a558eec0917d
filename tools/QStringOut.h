#pragma once
// The command-line tools print Qt text to standard streams as UTF-8.

#include <QString>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
