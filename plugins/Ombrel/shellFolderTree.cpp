/*
 * Fills a tree-view control with the shell's folder hierarchy from the desktop down and marks each
 * folder as shared, holding a share or neither. Open starts COM, builds the icon list and the
 * share-state picture list, and binds the desktop folder. Rebuild then fills the root, and Expand
 * fills a node only when it is first opened. Expand works from the node's folderItem, which
 * carries the parent folder, the relative and full ids and the normalised path. Each folderItem
 * lives in its item's lParam and is freed through Forget when the control deletes the item. Shell
 * icons are cached by icon location, so each distinct icon enters the image list once.
 */
#include "plugins/Ombrel/shellFolderTree.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

#include "extern/rsrc/rsrcIds.h"
#include "plugins/Ombrel/shareManager.h"

namespace vesk::ss {

// The tree owns one of these per item and frees it through Forget. Destroying it gives back the
// parent-folder reference and frees both id lists, so both lists must come from the COM task
// allocator.
struct shellFolderTree::folderItem {
    IShellFolder* parent = nullptr;  // one reference
    LPITEMIDLIST child = nullptr;    // the id in its parent; owned
    LPITEMIDLIST whole = nullptr;    // the id from the desktop; owned
    std::string path;                // lower case, trailing backslash; empty when none
    int image = 0;                   // the shell's icons
    int openImage = 0;

    ~folderItem() {
        if (parent)
            parent->Release();
        CoTaskMemFree(child);
        CoTaskMemFree(whole);
    }
};

namespace {

// The cChildren value that keeps an expand button on a node with no child items yet, so that its
// first expansion asks for them.
constexpr int childrenUnknown = 1;

// A file-system path with a trailing backslash, or empty.
std::string pathOfId(LPCITEMIDLIST whole) {
    char path[MAX_PATH] = {};
    // A folder with no file-system path gives an empty result, which insert treats as having no
    // share state.
    if (!whole || !SHGetPathFromIDListA(whole, path) || !*path)
        return "";
    std::string normal;
    return CShareManager::Normalise(path, normal) ? normal : "";
}

// At the root there is no folder id, so the full id is a copy of the child's own id.
LPITEMIDLIST combine(LPCITEMIDLIST folder, LPCITEMIDLIST child) {
    return folder ? ILCombine(folder, child) : ILClone(child);
}

// Takes the icon: it is destroyed once the list holds its copy. Gives -1 for a null icon or a
// failed add.
int addIcon(HIMAGELIST list, HICON icon) {
    int index = icon ? ImageList_AddIcon(list, icon) : -1;
    if (icon)
        DestroyIcon(icon);
    return index;
}

// The height of a bitmap resource; 16 (its cells' size) when it cannot be read.
int stripHeight(HINSTANCE module, int id) {
    BITMAP info = {};
    auto strip = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
    // The bitmap is loaded only to read its height and is deleted at once.
    bool read = strip && GetObjectA(strip, sizeof info, &info) == sizeof info && info.bmHeight > 0;
    if (strip)
        DeleteObject(strip);
    return read ? info.bmHeight : 16;
}

}  // namespace

shellFolderTree::shellFolderTree(HWND tree, CShareManager* shares) : tree_(tree), shares_(shares) {}

shellFolderTree::~shellFolderTree() {
    Close();
}

// Deleting the items first makes each folderItem release its folder before the desktop is
// released. COM is uninitialised last, after every shell interface held here. The image lists are
// detached from the control before they are destroyed.
void shellFolderTree::Close() {
    // Deleting the items frees their shell data (TVN_DELETEITEM).
    if (tree_ && IsWindow(tree_)) {
        TreeView_DeleteAllItems(tree_);
        TreeView_SetImageList(tree_, nullptr, TVSIL_NORMAL);
        TreeView_SetImageList(tree_, nullptr, TVSIL_STATE);
    }
    if (images_)
        ImageList_Destroy(images_);
    if (states_)
        ImageList_Destroy(states_);
    if (desktop_)
        desktop_->Release();
    if (comStarted_)
        CoUninitialize();
    // Resetting every handle lets Open run again, and makes the destructor's Close do nothing more
    // after an earlier explicit Close.
    images_ = states_ = nullptr;
    desktop_ = nullptr;
    comStarted_ = false;
    // The cached indices point into the image list that was just destroyed.
    imageByLocation_.clear();
}

// Returns at once when the desktop is already bound. CoInitializeEx counts S_FALSE (COM already
// started on this thread) as success, and that still needs the matching CoUninitialize in Close. A
// thread in another apartment mode leaves comStarted_ false.
bool shellFolderTree::Open(HINSTANCE defaults) {
    if (desktop_)
        return true;
    comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    int width = GetSystemMetrics(SM_CXSMICON), height = GetSystemMetrics(SM_CYSMICON);
    images_ = ImageList_Create(width, height, ILC_COLORDDB | ILC_MASK, 16, 16);
    if (images_) {
        ImageList_SetBkColor(images_, RGB(255, 255, 255));
        auto load = [&](int id) {
            return static_cast<HICON>(LoadImageA(defaults, MAKEINTRESOURCEA(id), IMAGE_ICON, width, height, 0));
        };
        // Index 0 is what shellImage returns on any failure.
        addIcon(images_, load(IDI_SS_FOLDER));  // image 0, for a folder the shell has no icon for
        int shared = addIcon(images_, load(IDI_SS_SHARED_FOLDER));
        sharedImage_ = shared < 0 ? 0 : shared;
        TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
    }
    // The state pictures are cut into the square cells the strip is drawn
    // for, as high as the strip: cut by the small-icon size, which grows with
    // the screen's DPI, a folder would show parts of two states.
    int cell = stripHeight(defaults, IDB_SS_SHARE_STATES);
    // For example, a strip 16 pixels high gives 16-pixel cells, so a strip 64 pixels wide yields
    // four state pictures. A state index of 0 on an item shows no picture.
    states_ = ImageList_LoadImageA(defaults, MAKEINTRESOURCEA(IDB_SS_SHARE_STATES), cell, 0, CLR_DEFAULT, IMAGE_BITMAP,
                                   LR_CREATEDIBSECTION);
    if (states_)
        TreeView_SetImageList(tree_, states_, TVSIL_STATE);
    // The result depends only on the desktop. Missing image lists leave the tree working without
    // pictures.
    if (FAILED(SHGetDesktopFolder(&desktop_)))
        desktop_ = nullptr;
    return desktop_ != nullptr;
}

// Deleting the items frees their data through the delete notification before the root is filled
// again.
void shellFolderTree::Rebuild() {
    TreeView_DeleteAllItems(tree_);
    if (desktop_)
        fill(TVI_ROOT, desktop_, nullptr);
}

// Gives null for a null handle or for an item the control does not know.
shellFolderTree::folderItem* shellFolderTree::itemData(HTREEITEM item) const {
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    if (!item || !TreeView_GetItem(tree_, &tv))
        return nullptr;
    return reinterpret_cast<folderItem*>(tv.lParam);
}

// A node that already has child items is left alone, so repeated expansion notices add nothing
// twice. The folder is bound through its parent with the relative id, and the full id becomes the
// prefix of the children's full ids.
void shellFolderTree::Expand(HTREEITEM item) {
    folderItem* data = itemData(item);
    if (!data || TreeView_GetChild(tree_, item))
        return;
    IShellFolder* folder = nullptr;
    if (SUCCEEDED(data->parent->BindToObject(data->child, nullptr, IID_IShellFolder,
                                             reinterpret_cast<void**>(&folder))) &&
        folder) {
        fill(item, folder, data->whole);
        folder->Release();
    }
}

// Deletes the children one by one, and each frees its data through the delete notification. With
// state zero under this mask, both expanded flags are cleared, so the control sends the expanding
// notice again and Expand refills the node.
void shellFolderTree::Collapse(HTREEITEM item) {
    while (HTREEITEM child = TreeView_GetChild(tree_, item))
        TreeView_DeleteItem(tree_, child);
    // Filled again at the next expansion, which then notifies again.
    TVITEMA tv = {};
    tv.mask = TVIF_STATE | TVIF_HANDLE | TVIF_CHILDREN;
    tv.hItem = item;
    tv.stateMask = TVIS_EXPANDEDONCE | TVIS_EXPANDED;
    tv.cChildren = childrenUnknown;
    TreeView_SetItem(tree_, &tv);
}

void shellFolderTree::Forget(LPARAM itemData) {
    delete reinterpret_cast<folderItem*>(itemData);
}

// Enumerates only folders, keeping those that are in the file system or above it. Root items and
// items that hold a share are expanded after the enumerator is released. Each such Expand runs
// fill again, so the tree opens along every path down to a shared folder.
void shellFolderTree::fill(HTREEITEM parent, IShellFolder* folder, LPCITEMIDLIST folderId) {
    IEnumIDList* children = nullptr;
    if (FAILED(folder->EnumObjects(GetParent(tree_), SHCONTF_FOLDERS, &children)) || !children)
        return;
    std::vector<HTREEITEM> toExpand;
    LPITEMIDLIST child = nullptr;
    ULONG got = 0;
    while (children->Next(1, &child, &got) == S_OK && child) {
        SFGAOF attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR;
        LPCITEMIDLIST one = child;
        bool wanted = SUCCEEDED(folder->GetAttributesOf(1, &one, &attributes)) && (attributes & SFGAO_FOLDER) &&
                      (attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR));
        // From here insert owns the child and frees it with its data if the control refuses the
        // item. An unwanted child is freed at once.
        HTREEITEM item = wanted ? insert(parent, folder, folderId, child) : nullptr;  // takes child
        if (!wanted)
            CoTaskMemFree(child);
        if (item && (parent == TVI_ROOT || StateOf(item) == stateHoldsShare))
            toExpand.push_back(item);
        child = nullptr;
    }
    children->Release();
    for (HTREEITEM item : toExpand) {
        Expand(item);
        TreeView_Expand(tree_, item, TVE_EXPAND);
    }
}

// Builds the folderItem with its own reference on the parent folder, then inserts the item as the
// last child. A shared folder shows the shared picture whether or not it is selected.
HTREEITEM shellFolderTree::insert(HTREEITEM parent, IShellFolder* folder, LPCITEMIDLIST folderId,
                                  LPITEMIDLIST child) {
    auto* data = new folderItem;
    data->parent = folder;
    folder->AddRef();
    data->child = child;
    data->whole = combine(folderId, child);
    data->path = pathOfId(data->whole);
    data->image = shellImage(data->whole, 0);
    data->openImage = shellImage(data->whole, SHGFI_OPENICON);

    char name[MAX_PATH] = {};
    STRRET shown = {};
    if (FAILED(folder->GetDisplayNameOf(child, SHGDN_INFOLDER, &shown)) ||
        FAILED(StrRetToBufA(&shown, child, name, MAX_PATH)))
        lstrcpynA(name, "?", MAX_PATH);
    SFGAOF attributes = SFGAO_HASSUBFOLDER;
    LPCITEMIDLIST one = child;
    bool hasChildren = SUCCEEDED(folder->GetAttributesOf(1, &one, &attributes)) && (attributes & SFGAO_HASSUBFOLDER);
    // An empty path, meaning a folder outside the file system, gets stateNone.
    int state = data->path.empty() ? stateNone : stateFor(data->path);

    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN | TVIF_STATE;
    insert.item.pszText = name;
    insert.item.iImage = state == stateShared ? sharedImage_ : data->image;
    insert.item.iSelectedImage = state == stateShared ? sharedImage_ : data->openImage;
    insert.item.cChildren = hasChildren ? 1 : 0;
    insert.item.lParam = reinterpret_cast<LPARAM>(data);
    insert.item.state = INDEXTOSTATEIMAGEMASK(state);
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    HTREEITEM item = TreeView_InsertItem(tree_, &insert);
    if (!item)
        delete data;
    return item;
}

// Looks first for the icon's location, the file and the index joined as in "C:\x.dll,4", and
// reuses an image already added for that location. Otherwise it adds the small icon and records
// its index under the location. An icon with no location is added again on each call. Any failure
// gives image 0.
int shellFolderTree::shellImage(LPCITEMIDLIST id, UINT flags) {
    if (!images_ || !id)
        return 0;
    SHFILEINFOA info = {};
    // With SHGFI_PIDL, the first argument is read as an id list, not as a path.
    auto pidl = reinterpret_cast<LPCSTR>(id);
    std::string location;
    if (SHGetFileInfoA(pidl, 0, &info, sizeof info, SHGFI_PIDL | SHGFI_ICONLOCATION | flags) && info.szDisplayName[0])
        location = std::string(info.szDisplayName) + "," + std::to_string(info.iIcon);
    if (!location.empty()) {
        auto known = imageByLocation_.find(location);
        if (known != imageByLocation_.end())
            return known->second;
    }
    // Cleared so that nothing from the location query carries into this call.
    info = SHFILEINFOA{};
    if (!SHGetFileInfoA(pidl, 0, &info, sizeof info, SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON | flags))
        return 0;
    int index = addIcon(images_, info.hIcon);
    if (index < 0)
        return 0;
    if (!location.empty())
        imageByLocation_[location] = index;
    return index;
}

// Both sides are compared as normalised text, in lower case with a trailing backslash. So
// "c:\music\" holds a share at "c:\music\live\" but not one at "c:\musicbox\". An exact match wins
// at once, while a share below the path only gives stateHoldsShare. Without a share manager, every
// folder is not shared.
int shellFolderTree::stateFor(const std::string& path) const {
    if (!shares_)
        return stateNotShared;
    int state = stateNotShared;
    for (const auto& share : shares_->Shares()) {
        if (share.first == path)
            return stateShared;
        if (share.first.size() > path.size() && share.first.compare(0, path.size(), path) == 0)
            state = stateHoldsShare;
    }
    return state;
}

std::string shellFolderTree::PathOf(HTREEITEM item) const {
    return PathOfItem(tree_, item);
}

// Static, so code holding only the window handle can read a path. It is empty when the item or its
// data is missing, or when the folder has no file-system path.
std::string shellFolderTree::PathOfItem(HWND tree, HTREEITEM item) {
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    if (!item || !TreeView_GetItem(tree, &tv) || !tv.lParam)
        return "";
    return reinterpret_cast<folderItem*>(tv.lParam)->path;
}

int shellFolderTree::StateOf(HTREEITEM item) const {
    // The state picture index sits in bits 12 to 15 of the item state, so shifting by 12 recovers
    // it. It is 0 when none is set.
    return static_cast<int>((TreeView_GetItemState(tree_, item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12);
}

// Changes the state picture and swaps the icons to match: the shared picture for stateShared, and
// the item's own shell icons otherwise.
void shellFolderTree::SetState(HTREEITEM item, int state) {
    folderItem* data = itemData(item);
    if (!data)
        return;
    TVITEMA tv = {};
    tv.mask = TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    tv.state = INDEXTOSTATEIMAGEMASK(state);
    tv.stateMask = TVIS_STATEIMAGEMASK;
    tv.iImage = state == stateShared ? sharedImage_ : data->image;
    tv.iSelectedImage = state == stateShared ? sharedImage_ : data->openImage;
    TreeView_SetItem(tree_, &tv);
}

// The name is converted from the ANSI code page and must fit in MAX_PATH wide characters. When the
// shell returns a new id, the full id is rebuilt from the old parent part and the new child. If
// that fails, the old ids stay.
bool shellFolderTree::Rename(HTREEITEM item, const char* name) {
    folderItem* data = itemData(item);
    if (!data || !name || !*name)
        return false;
    wchar_t wide[MAX_PATH] = {};
    if (!MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH))
        return false;
    LPITEMIDLIST renamed = nullptr;
    if (FAILED(data->parent->SetNameOf(GetParent(tree_), data->child, wide, SHGDN_INFOLDER, &renamed)))
        return false;
    if (renamed) {
        // The folder's identity changed with its name.
        LPITEMIDLIST folderId = ILClone(data->whole);
        if (folderId)
            ILRemoveLastID(folderId);
        LPITEMIDLIST whole = folderId ? ILCombine(folderId, renamed) : nullptr;
        CoTaskMemFree(folderId);
        if (whole) {
            CoTaskMemFree(data->child);
            CoTaskMemFree(data->whole);
            data->child = renamed;
            data->whole = whole;
            data->path = pathOfId(whole);
        } else {
            CoTaskMemFree(renamed);
        }
    }
    // This also runs when the shell returned no new id.
    Collapse(item);  // children named by the old identity go
    return true;
}

// Shows the folder's shell context menu through choose, which returns the picked command id or 0.
// Commands are numbered from 1, so 0 means nothing was picked. The verb passed back is the offset
// from firstCommand, so command 5 becomes verb 4. The result tells whether the menu was built, not
// whether a command ran.
bool shellFolderTree::ShowMenu(HTREEITEM item, HWND owner, POINT at, int (*choose)(HWND, HMENU, POINT)) {
    folderItem* data = itemData(item);
    if (!data || !choose)
        return false;
    IContextMenu* menu = nullptr;
    LPCITEMIDLIST one = data->child;
    if (FAILED(data->parent->GetUIObjectOf(owner, 1, &one, IID_IContextMenu, nullptr,
                                           reinterpret_cast<void**>(&menu))) ||
        !menu)
        return false;
    constexpr UINT firstCommand = 1, lastCommand = 0x7FFF;
    HMENU popup = CreatePopupMenu();
    bool shown = false;
    if (popup && SUCCEEDED(menu->QueryContextMenu(popup, 0, firstCommand, lastCommand, CMF_EXPLORE))) {
        shown = true;
        int command = choose(owner, popup, at);
        if (command >= static_cast<int>(firstCommand)) {
            CMINVOKECOMMANDINFO invoke = {};
            invoke.cbSize = sizeof invoke;
            invoke.hwnd = owner;
            invoke.lpVerb = MAKEINTRESOURCEA(command - firstCommand);
            invoke.nShow = SW_SHOWNORMAL;
            menu->InvokeCommand(&invoke);
        }
    }
    if (popup)
        DestroyMenu(popup);
    menu->Release();
    return shown;
}

}  // namespace vesk::ss
