#pragma once
// The general component as the data grid reaches it. The data layer does not link the general component:
// the general component hands over these services when the first instance is created, and until then the grid
// works without folders and translations (its files are not used, its texts stay untranslated).

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace vcl {
class TComponent;
}

namespace data {

enum class TGridFolder { Grid, Ini, Temp, Program };

struct TGridGenelServices {
    // The unit-wide default general component; null when none.
    std::function<vcl::TComponent*()> Default;
    // A folder of a general component, created when missing, with its trailing separator.
    std::function<QString(vcl::TComponent* genel, TGridFolder folder)> Folder;
    // The component's translation of a text.
    std::function<QString(vcl::TComponent* genel, const QString& text)> Translate;
    // Opens a file with the program the desktop assigns to it; `notOpened` runs later when the desktop's opener
    // gives up on it.
    std::function<bool(vcl::TComponent* genel, const QString& file, std::function<void()> notOpened)> ShellExec;
};

void SetGridGenelServices(TGridGenelServices services);

// The default general component; null when none exists or none was ever created.
vcl::TComponent* GridDefaultGenel();
// A folder of `genel`; empty without a component, or when the folder cannot be had (bad user name, no rights).
QString GridGenelFolder(vcl::TComponent* genel, TGridFolder folder);
// `text` translated by `genel`; the text itself without a component.
QString GridGenelTranslate(vcl::TComponent* genel, const QString& text);

// Opens `file` through `genel`. When nothing opens it, the user is told (GridGenelNotOpened): at once, or when the
// desktop's opener gives up on it later.
void GridGenelOpen(vcl::TComponent* genel, const QString& file);
// Tells the user, in `genel`'s language, that `file` was written, where it is, and that no program opened it.
void GridGenelNotOpened(vcl::TComponent* genel, const QString& file);
// GridGenelNotOpened to be run later: a `genel` freed meanwhile gives way to the default component.
std::function<void()> GridGenelNotOpenedLater(vcl::TComponent* genel, const QString& file);
// Tells the user, in `genel`'s language, that `file` could not be written, and why.
void GridGenelNotWritten(vcl::TComponent* genel, const QString& file, const QString& reason);

// True when `name` is one file-name component: not empty, no separator, no "." or "..", no NUL.
bool IsPlainFileName(const QString& name);

// The class name of an object without its namespace (the first part of the grid's file names); empty for none.
QString PlainClassName(const QObject* object);

// The items of an owned collection, in order.
template <class T> class TOwnedItems {
public:
    int Count() const { return int(m_items.size()); }
    T* At(int index) const { return m_items.at(size_t(index)).get(); }
    T* Insert(int index, std::unique_ptr<T> item) {
        index = index < 0 ? 0 : index > Count() ? Count() : index;
        return m_items.insert(m_items.begin() + index, std::move(item))->get();
    }
    T* Add(std::unique_ptr<T> item) { return Insert(Count(), std::move(item)); }
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == item) return int(i);
        return -1;
    }
    // Deletes the items from the front until none is left; each is out of the list when it goes.
    void Clear() {
        while (!m_items.empty()) {
            std::unique_ptr<T> first = std::move(m_items.front());
            m_items.erase(m_items.begin());
        }
    }
    // An item deleted by other hands (a script's Free) leaves the list without being deleted again.
    void Forget(const T* item) {
        const int index = IndexOf(item);
        if (index < 0) return;
        (void)m_items[size_t(index)].release();
        m_items.erase(m_items.begin() + index);
    }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    auto rbegin() const { return m_items.rbegin(); }
    auto rend() const { return m_items.rend(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

} // namespace data
