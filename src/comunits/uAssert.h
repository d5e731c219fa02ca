// Programming errors of the shared code: an assertion whose text names the unit or class and
// the operation ("TBaseForm.GetCheckFldValue: pFld=nil"). It is raised as an error, so the
// operator sees the text instead of a crash.
#pragma once

#include "comunits/uAppError.h"

namespace comunits {

class EAssertionFailed : public TAppError {
public:
    using TAppError::TAppError;
};

inline void Assert(bool condition, const char* text) {
    if (!condition) {
        throw EAssertionFailed(QString::fromUtf8(text));
    }
}

}  // namespace comunits
