// The console's filter language: any text either is refused with an error or parses into an
// expression whose rendered text parses back into the same expression.
#include <QString>

#include "FuzzSupport.h"
#include "db/Error.h"
#include "db/FilterExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    QString rendered;
    try {
        rendered = db::FilterExpression::parse(text).rendered();
    } catch (const db::Error&) {
        return 0;  // refused with a message: what a malformed filter should get
    }
    fuzz::check(rendered.isEmpty() == text.trimmed().isEmpty(), "a filter rendered as empty");
    try {
        fuzz::check(db::FilterExpression::parse(rendered).rendered() == rendered,
                    "a rendered filter parsed into another expression");
    } catch (const db::Error& e) {
        fuzz::fail("a rendered filter was refused: " + std::string(e.what()));
    }
    return 0;
}
