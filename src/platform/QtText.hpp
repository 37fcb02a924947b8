#pragma once

#include <QString>

#include <string>

namespace lumidrop {

// The one crossing between Qt text and the core's UTF-8 strings.
inline std::string toUtf8(const QString& s) {
    return s.toStdString();
}
inline QString fromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace lumidrop
