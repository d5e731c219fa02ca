// The exception of the data-access layer.
#include "db/Error.h"

#include <utility>

namespace db {

Error::Error(int code, QString message, QString nativeCode)
    : code_(code),
      message_(std::move(message)),
      nativeCode_(std::move(nativeCode)),
      what_(message_.toUtf8()) {}

void Error::setMessage(QString message) {
    message_ = std::move(message);
    what_ = message_.toUtf8();
}

}  // namespace db
