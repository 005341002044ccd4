#pragma once
// What a small file of the data folder holds, read once and kept: the token,
// the account. A different data folder is a different device's home (a test,
// a --data-dir), so a change of folder reads the file afresh. The path is ""
// without a data folder, and then the value lives in memory only. Main
// thread only.

#include <functional>
#include <string>
#include <utility>

#include "engine/FileUtils.h"

template <class Value>
class FolderFile {
  public:
    using Reader = std::function<Value(const std::string& path)>;

    FolderFile(const char* name, Reader read) : name_(name), read_(std::move(read)) {}

    // The value kept for the current data folder, read on first use there.
    Value& value() {
        std::string path = engine::FileUtils::instance().writablePath(name_);
        if (!loaded_ || path != path_) {
            path_ = std::move(path);
            value_ = read_(path_);
            loaded_ = true;
        }
        return value_;
    }
    // The file's path in the current data folder, as last read.
    const std::string& path() {
        value();
        return path_;
    }
    // The next use reads the file as a new run would.
    void forgetCopy() {
        loaded_ = false;
        path_.clear();
        value_ = Value();
    }

  private:
    const char* name_;
    Reader read_;
    bool loaded_ = false;
    std::string path_;
    Value value_{};
};
