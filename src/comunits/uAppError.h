// The error the console's own code raises: a message for the operator.
#pragma once

#include <QString>
#include <stdexcept>

namespace comunits {

class TAppError : public std::runtime_error {
public:
    explicit TAppError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace comunits
