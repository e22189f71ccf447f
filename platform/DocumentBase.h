// The framework side of a document: path, title, modified flag and the
// views attached to it.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "DocView.h"

class CDocumentBase {
public:
    virtual ~CDocumentBase() = default;

    const std::string& GetPathName() const { return m_pathName; }
    // Like the framework's: the title becomes the file's name.
    void SetPathName(const std::string& path)
    {
        m_pathName = path;
        m_title = path.substr(path.find_last_of('/') + 1);
    }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

    virtual bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // The list changes on the user-interface thread only; the playback
    // thread asks for the first view, so changes and that question take
    // turns.
    void AddView(CDocView* view)
    {
        std::lock_guard lock(m_viewsMutex);
        m_views.push_back(view);
    }
    void RemoveView(CDocView* view)
    {
        std::lock_guard lock(m_viewsMutex);
        m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    }
    CDocView* GetFirstView() const
    {
        std::lock_guard lock(m_viewsMutex);
        return m_views.empty() ? nullptr : m_views.front();
    }
    const std::vector<CDocView*>& GetViews() const { return m_views; }
    void UpdateAllViews()
    {
        for (CDocView* v : m_views)
            v->OnUpdate();
    }

private:
    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
    mutable std::mutex m_viewsMutex;
    std::vector<CDocView*> m_views;
};
