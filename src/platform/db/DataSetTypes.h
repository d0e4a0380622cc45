#pragma once
// The states, events and options of a data set, shared by data sets, data sources and data links.

#include <QtGlobal>
#include <functional>

namespace rtl {
class EDatabaseError;
}

namespace db {

class TDataSet;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter };
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
};
enum TDataAction { daFail, daAbort, daRetry };
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;
enum TUpdateKind { ukModify, ukInsert, ukDelete };
// A bookmark names a record for as long as the data set is open, whatever the order; 0 is none.
using TBookmark = qint64;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, rtl::EDatabaseError& E, TDataAction& Action)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

} // namespace db
