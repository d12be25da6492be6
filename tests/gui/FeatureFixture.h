#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GuiFakes.h"
#include "TestPaths.h"
#include "core/session/UnitSession.h"
#include "core/unit/UnitLink.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/services/AppSettingsService.h"
#include "gui/services/FileDialogs.h"
#include "gui/uploadlist/MemoryGauge.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/BitstreamListView.h"
#include "gui/widgets/SharedUploadList.h"

namespace zr415::gui::test {

// Folder and file choices from a script, in order; an empty string is a cancel.
class ScriptedFileDialogs : public FileDialogs {
public:
    std::deque<QString> folders;
    std::deque<QString> opens;
    std::deque<QString> saves;
    int asked = 0;
    QString BrowseForFolder(QWidget*, const QString&, const QString&) override {
        return Next(folders);
    }
    std::vector<QString> titles;  // of the open and save dialogs, in order
    QString OpenFile(QWidget*, const QString& title, const QString&, const QString&) override {
        titles.push_back(title);
        return Next(opens);
    }
    QString SaveFile(QWidget*, const QString& title, const QString&, const QString&) override {
        titles.push_back(title);
        return Next(saves);
    }

private:
    QString Next(std::deque<QString>& q) {
        ++asked;
        if (q.empty()) return {};
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

// A bitstream file whose bytes begin with `content` (a name stem, as real ones do).
inline std::string MakeBitstream(const std::string& path, std::size_t size,
                                 const std::string& content = {}) {
    std::string bytes = content;
    for (std::size_t i = bytes.size(); i < size; ++i) bytes += static_cast<char>('a' + i % 26);
    bytes.resize(size);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The main window's feature controls in a plain window, a private settings folder, a link
// to `device` (none: a port that does not exist), scripted messages and file dialogs.
class FeatureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedDir_ = QDir::currentPath();
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        if (xdg) savedXdg_ = xdg;
        hadXdg_ = xdg != nullptr;
        setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    }
    void TearDown() override {
        features_.reset();
        window_.reset();
        QDir::setCurrent(savedDir_);
        if (hadXdg_) {
            setenv("XDG_CONFIG_HOME", savedXdg_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    // Builds the window and the features; `device` empty means no unit is attached.
    // `port` (none: the usual serial port) is the byte channel under the link.
    void Build(const std::string& device = {}, std::unique_ptr<unit::SerialPort> port = {}) {
        link_ = port ? std::make_unique<unit::UnitLink>(std::move(port))
                     : std::make_unique<unit::UnitLink>();
        const std::string dev = device.empty() ? config_.File("no-such-tty") : device;
        link_->SetPortResolver([dev](int) { return dev; });
        window_ = std::make_unique<QWidget>();
        window_->resize(900, 700);
        w_.window = window_.get();
        w_.libraryList = new BitstreamListView(window_.get());
        w_.libraryList->setGeometry(10, 10, 700, 200);
        w_.loadedList = new BitstreamListView(window_.get());
        w_.loadedList->setGeometry(10, 450, 700, 200);
        w_.uploadBox = new QListWidget(window_.get());
        w_.uploadBox->setGeometry(300, 230, 200, 180);
        w_.gauge = new MemoryGauge(window_.get());
        w_.gauge->setGeometry(600, 230, 20, 120);
        w_.upload = new QPushButton(QStringLiteral("&Upload"), window_.get());
        w_.upload->setGeometry(300, 210, 60, 18);
        w_.remove = new QPushButton(QStringLiteral("Re&move"), window_.get());
        w_.remove->setGeometry(370, 210, 60, 18);
        w_.upload->setEnabled(false);
        w_.remove->setEnabled(false);
        w_.curPath = new QLabel(window_.get());
        w_.scanning = new QLabel(QStringLiteral("Scanning"), window_.get());
        FeatureServices services;
        services.messages = &messages_;
        services.fileDialogs = &dialogs_;
        services.link = link_.get();
        services.settings = &settings_;
        features_ = std::make_unique<DesktopFeatures>(w_, services);
        window_->show();
    }

    // The upload list as the features see it; changes go through EditUploads, which announces
    // them as the features' own changes are.
    const uploadlist::UploadList& Uploads() const { return features_->uploadList().list(); }
    // The unit lists these rows: the session's snapshot and the Loaded Bitstreams list.
    void SetUnitRows(std::vector<catalogue::BitstreamEntry> rows) {
        unit::UnitSnapshot s = features_->unit().Snapshot();
        s.names.clear();
        for (const auto& r : rows) s.names.emplace_back(catalogue::TextOf(r.fileName));
        features_->unit().SetSnapshot(std::move(s));
        ModelOf(w_.loadedList).SetRows(std::move(rows));
    }
    template <class Edit>
    void EditUploads(Edit&& edit) {
        features_->uploadList().Change(std::forward<Edit>(edit));
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < w_.uploadBox->count(); ++i) {
            texts.push_back(w_.uploadBox->item(i)->text().toStdString());
        }
        return texts;
    }

    zr415::test::TempDir config_;
    zr415::test::TempDir files_;
    FeatureWidgets w_;
    ScriptedResponder messages_;
    ScriptedFileDialogs dialogs_;
    // The real settings file, in the private folder.
    AppSettingsService settings_;
    std::unique_ptr<unit::UnitLink> link_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<DesktopFeatures> features_;

private:
    QString savedDir_;
    std::string savedXdg_;
    bool hadXdg_ = false;
};

}  // namespace zr415::gui::test
