// The image library holds nothing but its resources; this entry point lets a caller tell
// it apart from another file of the same name.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT const char* DKLResVersion() {
    return "2.9.5.0";
}
