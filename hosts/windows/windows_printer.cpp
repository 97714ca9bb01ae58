#include "hosts/windows/windows_printer.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "hosts/windows/windows_command_lookup.h"
#include "hosts/windows/windows_text.h"

namespace selfdoc {

// A started command: its process, and the job object that holds it and every process it
// starts, so that what it leaves running can be ended with it. `job` is null where the system
// gave none (a reader in a job that allows no other); the process alone is then ended.
struct StartedCommand {
    HANDLE process = nullptr;
    HANDLE job = nullptr;
};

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
                if (!AwaitSignalled(event_)) {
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

protected:
    // Waits for `object` (the pending write's event, a command's process), for at most the
    // stall timeout, in slices between which the user may give up (Esc). False when it was not
    // signalled.
    bool AwaitSignalled(HANDLE object) const {
        constexpr DWORD kSliceMs = 50;
        for (DWORD waited = 0; waited < DWORD(stall_timeout_ms_); waited += kSliceMs) {
            const DWORD slice = std::min<DWORD>(kSliceMs, DWORD(stall_timeout_ms_) - waited);
            const DWORD result = WaitForSingleObject(object, slice);
            if (result == WAIT_OBJECT_0) return true;
            if (result != WAIT_TIMEOUT || GivenUp()) return false;
        }
        return false;
    }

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

// True while a process of the command runs.
bool CommandRuns(const StartedCommand& command) {
    if (command.job != nullptr) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (QueryInformationJobObject(command.job, JobObjectBasicAccountingInformation, &accounting,
                                      sizeof accounting, nullptr))
            return accounting.ActiveProcesses != 0;
    }
    return command.process != nullptr && WaitForSingleObject(command.process, 0) == WAIT_TIMEOUT;
}

// Ends every process of the command and lets go of its handles.
void EndCommand(StartedCommand& command) {
    if (command.job != nullptr) {
        TerminateJobObject(command.job, 1);
    } else if (command.process != nullptr) {
        TerminateProcess(command.process, 1);
    }
    CloseIfOpen(command.process);
    CloseIfOpen(command.job);
}

// Lets go of the commands of which nothing runs any more; never waits.
void ReapEnded(std::vector<StartedCommand>& commands) {
    std::erase_if(commands, [](StartedCommand& command) {
        if (CommandRuns(command)) return false;
        CloseIfOpen(command.process);
        CloseIfOpen(command.job);
        return true;
    });
}

// A job to a command: the stream goes to its standard input. Closing it waits for the command,
// for at most the stall timeout, and its exit code is the job's result. A job that gives up on
// its command (the timeout, the user's Esc) ends it, with all it started; a command that ended
// with something it started still running goes to the printer, which ends that when it goes.
class CommandJob : public OverlappedJob {
public:
    CommandJob(HANDLE pipe, int stall_timeout_ms, StartedCommand command,
               std::shared_ptr<std::vector<StartedCommand>> commands)
        : OverlappedJob(pipe, stall_timeout_ms),
          command_(command),
          commands_(std::move(commands)) {}
    ~CommandJob() override {
        if (command_.process != nullptr) {
            CloseStream();
            EndCommand(command_);
        }
    }

    int Close() override {
        CloseStream();  // the command sees the end of its input
        if (command_.process == nullptr) return io_result::kFileNotOpen;
        if (!AwaitSignalled(command_.process)) {
            EndCommand(command_);
            return io_result::kWriteFault;
        }
        DWORD code = 1;
        GetExitCodeProcess(command_.process, &code);
        commands_->push_back(command_);
        command_ = {};
        ReapEnded(*commands_);
        return code == 0 ? io_result::kOk : io_result::kWriteFault;
    }

private:
    StartedCommand command_;
    std::shared_ptr<std::vector<StartedCommand>> commands_;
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

// A job object whose processes end when it is closed (the reader's end, however it ends), from
// which a program may still leave on purpose (CREATE_BREAKAWAY_FROM_JOB). Null when the system
// gives none.
HANDLE MakeCommandJobObject() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// Starts the system's command interpreter on `command` with its standard input on `input`, and
// standard output and error on NUL, in a job object of its own. It is given no window and no
// other handle of ours, so it can neither read the reader's keys nor draw on its console. The
// interpreter is named by its full path in the system folder, so no cmd.exe in the current
// folder or on PATH is run instead.
StartedCommand StartCommand(const std::wstring& command, HANDLE input) {
    wchar_t system_folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    const std::wstring interpreter = std::wstring(system_folder, length) + L"\\cmd.exe";
    std::wstring line = L"\"" + interpreter + L"\" /d /s /c \"" + command + L"\"";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE null_output = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherit, OPEN_EXISTING, 0, nullptr);
    if (null_output == INVALID_HANDLE_VALUE) return {};

    HANDLE inherited[] = {input, null_output};
    SIZE_T list_size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<unsigned char> list_memory(list_size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
    StartedCommand started_command;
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
            // Suspended until it is in its job object, so nothing it starts escapes the job.
            if (CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE,
                               CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT,
                               nullptr, nullptr, &startup.StartupInfo, &started)) {
                started_command.process = started.hProcess;
                started_command.job = MakeCommandJobObject();
                if (started_command.job != nullptr &&
                    !AssignProcessToJobObject(started_command.job, started.hProcess))
                    CloseIfOpen(started_command.job);
                ResumeThread(started.hThread);
                CloseHandle(started.hThread);
            }
        }
        DeleteProcThreadAttributeList(list);
    }
    CloseHandle(null_output);
    return started_command;
}

// Opens a printer path for overlapped writes; a missing file is created when `create` says so,
// as printing to a file does. Null, with the error in GetLastError, when it cannot.
HANDLE OpenDevice(const std::wstring& path, bool create) {
    const HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// The value of an environment variable; none when it is not set.
std::optional<std::wstring> EnvironmentValue(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

// True when the folder a file path names exists (the current folder for a bare name).
bool FolderExists(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    std::wstring folder;
    if (separator == std::wstring::npos) {
        folder = path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : std::wstring(L".");
    } else {
        folder = path.substr(
            0, separator == 0 || (separator == 2 && path[1] == L':') ? separator + 1 : separator);
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

WindowsPrinter::WindowsPrinter(std::wstring target, int stall_timeout_ms)
    : target_(target.empty() ? std::wstring(L"LPT1") : std::move(target)),
      stall_timeout_ms_(stall_timeout_ms),
      creates_file_(!IsCommand(target_) && target_ != L"LPT1"),
      commands_(std::make_shared<std::vector<StartedCommand>>()) {}

WindowsPrinter::~WindowsPrinter() {
    HANDLE held = held_;
    CloseIfOpen(held);
    // The reader ends: nothing of the commands of its jobs is left running.
    for (StartedCommand& command : *commands_) EndCommand(command);
    commands_->clear();
}

uint8_t WindowsPrinter::Status() {
    // A command whose program is nowhere to be found would take nothing: the job is refused
    // before any of it is sent. Whether the rest of the line can run, only its end tells.
    if (IsCommand(target_)) {
        const std::optional<std::wstring> path = EnvironmentValue(L"PATH");
        return path && CommandProgramMissing(std::wstring_view(target_).substr(1), *path,
                                             EnvironmentValue(L"PATHEXT").value_or(L""))
                   ? printer_status::kIoError
                   : printer_status::kReady;
    }
    // The new handle is opened before the earlier one goes, so a pipe's reader never sees its
    // writers gone between two looks at the status.
    HANDLE handle = OpenDevice(target_, false);
    const DWORD open_error = GetLastError();
    HANDLE held = held_;
    CloseIfOpen(held);
    held_ = handle;
    if (handle != nullptr) return printer_status::kReady;
    // A file yet to be made is made by the job, so a job left at a question leaves nothing.
    return creates_file_ && open_error == ERROR_FILE_NOT_FOUND && FolderExists(target_)
               ? printer_status::kReady
               : printer_status::kIoError;
}

std::unique_ptr<OutputSink> WindowsPrinter::StartJob(int& result) {
    ReapEnded(*commands_);
    if (IsCommand(target_)) {
        HANDLE write_end = nullptr, read_end = nullptr;
        if (!MakeCommandPipe(write_end, read_end)) {
            result = io_result::kWriteFault;
            return nullptr;
        }
        const StartedCommand command = StartCommand(target_.substr(1), read_end);
        CloseHandle(read_end);
        if (command.process == nullptr) {
            CloseHandle(write_end);
            result = io_result::kWriteFault;
            return nullptr;
        }
        result = io_result::kOk;
        return std::make_unique<CommandJob>(write_end, stall_timeout_ms_, command, commands_);
    }
    HANDLE handle = held_;
    held_ = nullptr;
    if (handle == nullptr) handle = OpenDevice(target_, creates_file_);
    if (handle == nullptr) {
        result = IoResultFromWindowsError(GetLastError(), io_result::kWriteFault);
        return nullptr;
    }
    result = io_result::kOk;
    return std::make_unique<OverlappedJob>(handle, stall_timeout_ms_);
}

std::wstring WindowsPrinterSetting() { return EnvironmentValue(L"SELFDOC_LPT1").value_or(L""); }

}  // namespace selfdoc
