#include "win/task_scheduler.h"

#include <oleauto.h>
#include <taskschd.h>

#include <cwchar>
#include <utility>

#include "win/handles.h"

namespace velmo::win {
namespace {

// A BSTR argument, freed when the call is done.
class Bstr {
public:
    explicit Bstr(std::wstring_view text) : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const { return text_; }

private:
    BSTR text_;
};

// What the system says about the code, or its number when it says nothing;
// Task Scheduler's own codes are worded by taskschd.dll.
std::wstring ReasonFor(HRESULT result) {
    constexpr DWORD kFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(kFlags | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(result), 0,
                                  reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0) {
        if (const HMODULE scheduler = GetModuleHandleW(L"taskschd.dll")) {
            length = FormatMessageW(kFlags | FORMAT_MESSAGE_FROM_HMODULE, scheduler, static_cast<DWORD>(result), 0,
                                    reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        }
    }
    std::wstring reason;
    if (length > 0) {
        reason.assign(text, length);
        LocalFree(text);
        while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ')) {
            reason.pop_back();
        }
    }
    if (reason.empty()) {
        wchar_t number[32];
        std::swprintf(number, 32, L"Error 0x%08lX", static_cast<unsigned long>(result));
        reason = number;
    }
    return reason;
}

TaskSchedulerAnswer Answer(HRESULT result) {
    return SUCCEEDED(result) ? TaskSchedulerAnswer{} : TaskSchedulerAnswer{result, ReasonFor(result)};
}

bool IsMissing(HRESULT result) {
    return result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

// The folder's own name, as its parent knows it.
std::wstring_view Leaf(std::wstring_view folder) {
    const std::size_t slash = folder.find_last_of(L'\\');
    return slash == std::wstring_view::npos ? folder : folder.substr(slash + 1);
}

std::wstring_view Parent(std::wstring_view folder) {
    const std::size_t slash = folder.find_last_of(L'\\');
    return slash == std::wstring_view::npos || slash == 0 ? std::wstring_view(L"\\") : folder.substr(0, slash);
}

HRESULT Connect(ComReference<ITaskService>& service) {
    ITaskService* made = nullptr;
    HRESULT result = CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                      reinterpret_cast<void**>(&made));
    if (FAILED(result)) {
        return result;
    }
    service = ComReference<ITaskService>(made);
    // The local computer, as the calling user.
    VARIANT none;
    VariantInit(&none);
    return service.Get()->Connect(none, none, none, none);
}

HRESULT OpenFolder(ITaskService* service, std::wstring_view path, ComReference<ITaskFolder>& folder) {
    ITaskFolder* opened = nullptr;
    const HRESULT result = service->GetFolder(Bstr(path).Get(), &opened);
    if (SUCCEEDED(result)) {
        folder = ComReference<ITaskFolder>(opened);
    }
    return result;
}

// `made` tells whether this call made it.
HRESULT OpenOrCreateFolder(ITaskService* service, std::wstring_view path, ComReference<ITaskFolder>& folder,
                           bool& made) {
    made = false;
    HRESULT result = OpenFolder(service, path, folder);
    if (!IsMissing(result)) {
        return result;
    }
    ComReference<ITaskFolder> parent;
    result = OpenFolder(service, Parent(path), parent);
    if (FAILED(result)) {
        return result;
    }
    VARIANT default_security;
    VariantInit(&default_security);
    ITaskFolder* created = nullptr;
    result = parent.Get()->CreateFolder(Bstr(Leaf(path)).Get(), default_security, &created);
    if (SUCCEEDED(result)) {
        folder = ComReference<ITaskFolder>(created);
        made = true;
        return result;
    }
    // Made meanwhile by another copy.
    return result == HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS) ? OpenFolder(service, path, folder) : result;
}

// The first action's program; nothing when any step of the way is missing.
std::optional<std::wstring> FirstProgram(IRegisteredTask* task) {
    ITaskDefinition* definition = nullptr;
    if (FAILED(task->get_Definition(&definition)) || definition == nullptr) {
        return std::nullopt;
    }
    const ComReference<ITaskDefinition> owned_definition(definition);
    IActionCollection* actions = nullptr;
    if (FAILED(definition->get_Actions(&actions)) || actions == nullptr) {
        return std::nullopt;
    }
    const ComReference<IActionCollection> owned_actions(actions);
    LONG count = 0;
    IAction* action = nullptr;
    if (FAILED(actions->get_Count(&count)) || count < 1 || FAILED(actions->get_Item(1, &action)) || action == nullptr) {
        return std::nullopt;
    }
    const ComReference<IAction> owned_action(action);
    IExecAction* exec = nullptr;
    if (FAILED(action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(&exec)))) {
        return std::nullopt;
    }
    const ComReference<IExecAction> owned_exec(exec);
    BSTR path = nullptr;
    if (FAILED(exec->get_Path(&path)) || path == nullptr) {
        return std::nullopt;
    }
    std::wstring program(path, SysStringLen(path));
    SysFreeString(path);
    return program;
}

// Another user's task keeps the folder: it refuses to go while not empty.
void DeleteFolderWhenEmpty(ITaskService* service, std::wstring_view folder) {
    ComReference<ITaskFolder> parent;
    if (SUCCEEDED(OpenFolder(service, Parent(folder), parent))) {
        parent.Get()->DeleteFolder(Bstr(Leaf(folder)).Get(), 0);
    }
}

}  // namespace

TaskSchedulerAnswer RegisterTaskXml(std::wstring_view folder, std::wstring_view name, std::wstring_view xml) {
    ComReference<ITaskService> service;
    HRESULT result = Connect(service);
    ComReference<ITaskFolder> place;
    bool made = false;
    if (SUCCEEDED(result)) {
        result = OpenOrCreateFolder(service.Get(), folder, place, made);
    }
    if (FAILED(result)) {
        return Answer(result);
    }
    // The principal comes from the XML: no user or password here.
    VARIANT none;
    VariantInit(&none);
    IRegisteredTask* registered = nullptr;
    result = place.Get()->RegisterTask(Bstr(name).Get(), Bstr(xml).Get(), TASK_CREATE_OR_UPDATE, none, none,
                                       TASK_LOGON_INTERACTIVE_TOKEN, none, &registered);
    if (registered != nullptr) {
        registered->Release();
    }
    if (FAILED(result) && made) {
        DeleteFolderWhenEmpty(service.Get(), folder);
    }
    return Answer(result);
}

FoundTask FindTask(std::wstring_view folder, std::wstring_view name) {
    FoundTask found;
    ComReference<ITaskService> service;
    HRESULT result = Connect(service);
    ComReference<ITaskFolder> place;
    if (SUCCEEDED(result)) {
        result = OpenFolder(service.Get(), folder, place);
    }
    IRegisteredTask* task = nullptr;
    if (SUCCEEDED(result)) {
        result = place.Get()->GetTask(Bstr(name).Get(), &task);
    }
    if (IsMissing(result)) {
        return found;
    }
    found.answer = Answer(result);
    if (SUCCEEDED(result) && task != nullptr) {
        const ComReference<IRegisteredTask> owned(task);
        found.exists = true;
        found.program = FirstProgram(task);
    }
    return found;
}

TaskSchedulerAnswer DeleteTaskAndEmptyFolder(std::wstring_view folder, std::wstring_view name) {
    ComReference<ITaskService> service;
    HRESULT result = Connect(service);
    ComReference<ITaskFolder> place;
    if (SUCCEEDED(result)) {
        result = OpenFolder(service.Get(), folder, place);
    }
    if (SUCCEEDED(result)) {
        result = place.Get()->DeleteTask(Bstr(name).Get(), 0);
    }
    if (IsMissing(result)) {
        result = S_OK;
    }
    if (FAILED(result)) {
        return Answer(result);
    }
    DeleteFolderWhenEmpty(service.Get(), folder);
    return {};
}

}  // namespace velmo::win
