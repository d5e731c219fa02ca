// The grid interface objects of a window, owned by the list.
#pragma once

#include <memory>
#include <vector>

#include "comunits/grids/uGridInterfaced.h"

class QWidget;

namespace comunits {

class IDBGrid;

class TDBIntList {
public:
    TDBIntList();
    ~TDBIntList();
    TDBIntList(const TDBIntList&) = delete;
    TDBIntList& operator=(const TDBIntList&) = delete;

    // Takes the object; returns it.
    TGridInterfaced& Add(std::unique_ptr<TGridInterfaced> item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TGridInterfaced& Item(int index) const;
    // The grid interface of the index-th object; an error when that object offers none.
    IDBGrid& GetItem(int index) const;
    // The grid interface of the first object that wraps this control; none for no control or
    // no such object.
    IDBGrid* FindByControl(const QWidget* control) const;

private:
    std::vector<std::unique_ptr<TGridInterfaced>> FItems;
};

}  // namespace comunits
