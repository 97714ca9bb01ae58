#include "console/windows/windows_printer.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "console/windows/windows_text.h"

namespace selfdoc {

namespace {

bool IsCommand(const std::wstring& target) { return !target.empty() && target[0] == L'|'; }

void CloseIfOpen(HANDLE& handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
}

// A job's stream on a handle opened for overlapped writes, so every write has a deadline. Once
// a write has made no progress for the stall timeout, the stream counts as stalled and every later
// write fails at once: a printer that stopped taking data costs one timeout per job.
class OverlappedJob : public OutputSink {
public:
    OverlappedJob(HANDLE handle, int stall_timeout_ms)
        : handle_(handle),
          event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          stall_timeout_ms_(stall_timeout_ms) {}
    ~OverlappedJob() override {
        CloseIfOpen(handle_);
        CloseIfOpen(event_);
    }

    int Write(std::string_view bytes) override {
        if (stalled_) return io_result::kWriteFault;
        if (handle_ == nullptr || event_ == nullptr) return io_result::kFileNotOpen;
        while (!bytes.empty()) {
            OVERLAPPED request{};
            // At the end of a disk file, as an append; devices and pipes have no position.
            request.Offset = request.OffsetHigh = 0xFFFFFFFF;
            request.hEvent = event_;
            ResetEvent(event_);
            const DWORD chunk = DWORD(std::min<size_t>(bytes.size(), 1u << 20));
            DWORD written = 0;
            if (!WriteFile(handle_, bytes.data(), chunk, nullptr, &request)) {
                const DWORD error = GetLastError();
                if (error != ERROR_IO_PENDING)
                    return IoResultFromWindowsError(error, io_result::kWriteFault);
                if (!WaitForRoom()) {
                    CancelIoEx(handle_, &request);
                    GetOverlappedResult(handle_, &request, &written,
                                        TRUE);  // the request ends here
                    stalled_ = true;
                    return io_result::kWriteFault;
                }
            }
            if (!GetOverlappedResult(handle_, &request, &written, TRUE)) {
                return IoResultFromWindowsError(GetLastError(), io_result::kWriteFault);
            }
            if (written == 0) {
                stalled_ = true;
                return io_result::kWriteFault;
            }
            bytes.remove_prefix(written);
        }
        return io_result::kOk;
    }

    int Close() override { return CloseStream(); }

private:
    // Waits for the pending write, for at most the stall timeout, in slices between which the
    // user may give up (Esc). False when it did not complete.
    bool WaitForRoom() const {
        constexpr DWORD kSliceMs = 50;
        for (DWORD waited = 0; waited < DWORD(stall_timeout_ms_); waited += kSliceMs) {
            const DWORD slice = std::min<DWORD>(kSliceMs, DWORD(stall_timeout_ms_) - waited);
            const DWORD result = WaitForSingleObject(event_, slice);
            if (result == WAIT_OBJECT_0) return true;
            if (result != WAIT_TIMEOUT || GivenUp()) return false;
        }
        return false;
    }

protected:
    int CloseStream() {
        if (handle_ == nullptr) return io_result::kFileNotOpen;
        const bool closed = CloseHandle(handle_);
        handle_ = nullptr;
        return closed ? io_result::kOk
                      : IoResultFromWindowsError(GetLastError(), io_result::kWriteFault);
    }

private:
    HANDLE handle_;
    HANDLE event_;
    int stall_timeout_ms_;
    bool stalled_ = false;
};

// Closes the handles of the commands that have ended since; never waits.
void ReapEnded(std::vector<void*>& running) {
    std::erase_if(running, [](void* process) {
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) return false;
        CloseHandle(process);
        return true;
    });
}

// A job to a command: the stream goes to its standard input. Closing it waits for the command,
// for at most the stall timeout; one still running then is left to finish on its own.
class CommandJob : public OverlappedJob {
public:
    CommandJob(HANDLE pipe, int stall_timeout_ms, HANDLE process,
               std::shared_ptr<std::vector<void*>> running)
        : OverlappedJob(pipe, stall_timeout_ms),
          stall_timeout_ms_(stall_timeout_ms),
          process_(process),
          running_(std::move(running)) {}
    ~CommandJob() override {
        if (process_ != nullptr) {
            CloseStream();
            LeaveRunning();
        }
    }

    int Close() override {
        CloseStream();  // the command sees the end of its input
        if (process_ == nullptr) return io_result::kFileNotOpen;
        if (WaitForSingleObject(process_, DWORD(stall_timeout_ms_)) != WAIT_OBJECT_0) {
            LeaveRunning();
            return io_result::kWriteFault;
        }
        DWORD code = 1;
        GetExitCodeProcess(process_, &code);
        CloseIfOpen(process_);
        return code == 0 ? io_result::kOk : io_result::kWriteFault;
    }

private:
    void LeaveRunning() {
        running_->push_back(process_);
        process_ = nullptr;
        ReapEnded(*running_);
    }

    int stall_timeout_ms_;
    HANDLE process_;
    std::shared_ptr<std::vector<void*>> running_;
};

// A pipe of our own for a command's standard input: the write end overlapped (so writes have a
// deadline), the read end inheritable. The pipe's name is made by this process alone: created as
// the first and only instance, and connected to at once, so no other process can take either end.
bool MakeCommandPipe(HANDLE& write_end, HANDLE& read_end) {
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\selfdoc-printer-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial++) + L"-" + std::to_wstring(GetTickCount64());
    write_end = CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 65536, 0, 0, nullptr);
    if (write_end == INVALID_HANDLE_VALUE) return false;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    read_end = CreateFileW(name.c_str(), GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    if (read_end == INVALID_HANDLE_VALUE) {
        CloseHandle(write_end);
        return false;
    }
    return true;
}

// Starts the system's command interpreter on `command` with its standard input on `input`, and
// standard output and error on NUL. It is given no window and no other handle of ours, so it can
// neither read the reader's keys nor draw on its console. The interpreter is named by its full path
// in the system folder, so no cmd.exe in the current folder or on PATH is run instead.
HANDLE StartCommand(const std::wstring& command, HANDLE input) {
    wchar_t system_folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring interpreter = std::wstring(system_folder, length) + L"\\cmd.exe";
    std::wstring line = L"\"" + interpreter + L"\" /d /s /c \"" + command + L"\"";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE null_output = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr);
    if (null_output == INVALID_HANDLE_VALUE) return nullptr;

    HANDLE inherited[] = {input, null_output};
    SIZE_T list_size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<unsigned char> list_memory(list_size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
    HANDLE process = nullptr;
    if (InitializeProcThreadAttributeList(list, 1, 0, &list_size)) {
        if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                      sizeof inherited, nullptr, nullptr)) {
            STARTUPINFOEXW startup{};
            startup.StartupInfo.cb = sizeof startup;
            startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
            startup.StartupInfo.hStdInput = input;
            startup.StartupInfo.hStdOutput = null_output;
            startup.StartupInfo.hStdError = null_output;
            startup.lpAttributeList = list;
            PROCESS_INFORMATION started{};
            if (CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE,
                               CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                               &startup.StartupInfo, &started)) {
                CloseHandle(started.hThread);
                process = started.hProcess;
            }
        }
        DeleteProcThreadAttributeList(list);
    }
    CloseHandle(null_output);
    return process;
}

HANDLE OpenDevice(const std::wstring& path) {
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

WindowsPrinter::WindowsPrinter(std::wstring target, int stall_timeout_ms)
    : target_(target.empty() ? std::wstring(L"LPT1") : std::move(target)),
      stall_timeout_ms_(stall_timeout_ms),
      running_commands_(std::make_shared<std::vector<void*>>()) {}

WindowsPrinter::~WindowsPrinter() {
    HANDLE held = held_;
    CloseIfOpen(held);
    ReapEnded(*running_commands_);
    // Commands still running go on without us.
    for (void* process : *running_commands_) CloseHandle(process);
}

uint8_t WindowsPrinter::Status() {
    if (IsCommand(target_)) return printer_status::kReady;
    // The new handle is opened before the earlier one goes, so a pipe's reader never sees its
    // writers gone between two looks at the status.
    HANDLE handle = OpenDevice(target_);
    HANDLE held = held_;
    CloseIfOpen(held);
    held_ = handle;
    return handle != nullptr ? printer_status::kReady : printer_status::kIoError;
}

std::unique_ptr<OutputSink> WindowsPrinter::StartJob(int& result) {
    ReapEnded(*running_commands_);
    if (IsCommand(target_)) {
        HANDLE write_end = nullptr, read_end = nullptr;
        if (!MakeCommandPipe(write_end, read_end)) {
            result = io_result::kWriteFault;
            return nullptr;
        }
        HANDLE process = StartCommand(target_.substr(1), read_end);
        CloseHandle(read_end);
        if (process == nullptr) {
            CloseHandle(write_end);
            result = io_result::kWriteFault;
            return nullptr;
        }
        result = io_result::kOk;
        return std::make_unique<CommandJob>(write_end, stall_timeout_ms_, process,
                                            running_commands_);
    }
    HANDLE handle = held_;
    held_ = nullptr;
    if (handle == nullptr) handle = OpenDevice(target_);
    if (handle == nullptr) {
        result = IoResultFromWindowsError(GetLastError(), io_result::kWriteFault);
        return nullptr;
    }
    result = io_result::kOk;
    return std::make_unique<OverlappedJob>(handle, stall_timeout_ms_);
}

std::wstring WindowsPrinterSetting() {
    const DWORD size = GetEnvironmentVariableW(L"SELFDOC_LPT1", nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"SELFDOC_LPT1", value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

}  // namespace selfdoc
