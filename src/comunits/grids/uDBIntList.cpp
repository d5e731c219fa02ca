/*
 * Owns the wrappers of a window's grids and finds their interfaces by position or by widget.
 */
#include "comunits/grids/uDBIntList.h"

#include "comunits/grids/DBGridInterface.h"
#include "comunits/uAppError.h"

namespace comunits {

TDBIntList::TDBIntList() = default;

TDBIntList::~TDBIntList() = default;

TGridInterfaced& TDBIntList::Add(std::unique_ptr<TGridInterfaced> item) {
    // The vector moves only the owning pointers when it grows, so references returned earlier stay
    // valid.
    FItems.push_back(std::move(item));
    return *FItems.back();
}

TGridInterfaced& TDBIntList::Item(int index) const {
    // A negative index becomes a huge size_t, so at() throws for it as well.
    return *FItems.at(static_cast<size_t>(index));
}

IDBGrid& TDBIntList::GetItem(int index) const {
    // Checking the range first makes a bad index and a missing interface end in the same
    // TAppError.
    IDBGrid* grid = index >= 0 && index < Count() ? Item(index).DBGrid() : nullptr;
    if (!grid) {
        throw TAppError(
            QString::fromUtf8("TDBIntList.GetItem(%1): не смог взять интерфейс IDBGrid.")
                .arg(index));
    }
    return *grid;
}

IDBGrid* TDBIntList::FindByControl(const QWidget* control) const {
    if (!control) {
        return nullptr;
    }
    for (const auto& item : FItems) {
        if (item->Control() == control) {
            return item->DBGrid();
        }
    }
    return nullptr;
}

}  // namespace comunits
