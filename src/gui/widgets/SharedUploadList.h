#pragma once

#include <QObject>
#include <type_traits>
#include <utility>

#include "core/uploadlist/UploadList.h"

namespace zr415::gui {

// The upload list the features share. Every change goes through Change(), which announces it,
// so the list box, the memory gauge and the window title follow without being called.
class SharedUploadList : public QObject {
    Q_OBJECT
public:
    explicit SharedUploadList(QObject* parent = nullptr);

    const uploadlist::UploadList& list() const { return list_; }

    // Runs `edit` on the list, then announces the change; returns what `edit` returns.
    template <class Edit>
    auto Change(Edit&& edit) {
        if constexpr (std::is_void_v<std::invoke_result_t<Edit, uploadlist::UploadList&>>) {
            std::forward<Edit>(edit)(list_);
            emit Changed();
        } else {
            auto result = std::forward<Edit>(edit)(list_);
            emit Changed();
            return result;
        }
    }

signals:
    // Entries, memory figures or the modified flag may have changed.
    void Changed();

private:
    uploadlist::UploadList list_;
};

}  // namespace zr415::gui
