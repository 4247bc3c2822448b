/*
 * Starts the engine, watches its output, keeps the shared connection record and ends the engine on
 * exit. start_engine runs the set-up steps in order and only on full success stores the child and
 * spawns two threads: the watcher, which turns the engine's output into connection changes, and
 * the start timer, which fails the start if no readiness line arrives in time. connection_ is
 * guarded by connection_mutex_ and child_ by child_mutex_. The exit hook vetoes the first exit,
 * sends the shutdown line and lets a shutdown task kill what is left before requesting the real
 * exit. take_child hands the child to exactly one killer.
 */
#include "supervisor/supervisor.hpp"

#include "supervisor/engine_protocol.hpp"

namespace talvek {

EngineSupervisor::EngineSupervisor(Launcher& launcher, SupervisorSettings settings)
    : launcher_(launcher), settings_(std::move(settings)) {}

EngineSupervisor::~EngineSupervisor() {
    {
        std::lock_guard<std::mutex> lock(stop_mutex_);
        // stopping_ is set under stop_mutex_ so the start timer's wait predicate cannot miss it;
        // the notify comes after the lock is released.
        stopping_ = true;
    }
    stop_signal_.notify_all();
    // The child is killed before the joins because the watcher's loop only returns on a terminated
    // event or the end of its stream.
    if (auto child = take_child())
        child->kill();
    if (start_timer_.joinable())
        start_timer_.join();
    if (shutdown_task_.joinable())
        shutdown_task_.join();
    if (watcher_.joinable())
        watcher_.join();
}

EngineConnection EngineSupervisor::connection() const {
    std::lock_guard<std::mutex> lock(connection_mutex_);
    return connection_;
}

void EngineSupervisor::notify(const EngineConnection& connection) {
    if (settings_.observer != nullptr)
        settings_.observer->connection_changed(connection);
}

void EngineSupervisor::record_failure(const std::string& message) {
    record_failure(failed_connection(message));
}

void EngineSupervisor::record_failure(const EngineConnection& failed) {
    {
        std::lock_guard<std::mutex> lock(connection_mutex_);
        connection_ = failed;
    }
    notify(failed);
}

// Moving out leaves child_ null, so of the destructor, start timer, shutdown task and
// kill_engine_tree only the first caller gets the process and later callers get null.
std::shared_ptr<EngineProcess> EngineSupervisor::take_child() {
    std::lock_guard<std::mutex> lock(child_mutex_);
    return std::move(child_);
}

Status EngineSupervisor::start_engine() {
    Result<std::string> folder = resolve_data_folder(settings_.environment);
    if (!folder)
        return folder.error();
    if (Status created = create_data_folder(folder.value()); !created)
        return created.error();
    Result<std::string> token = make_access_token(settings_.random);
    if (!token)
        return make_error(ErrorCode::random_unavailable, token.error().message);

    Result<LaunchedEngine> launched = launcher_.launch(settings_.engine_executable);
    if (!launched)
        return launched.error();
    std::shared_ptr<EngineProcess> process = launched.value().process;

    auto binding = launcher_.bind_to_host_lifetime(*process);
    if (!binding) {
        // The process was launched but never bound or stored, so it is killed here rather than
        // left running untracked.
        process->kill();
        return make_error(ErrorCode::bind,
                          "Could not bind engine process tree to desktop lifetime: " +
                              binding.error().message);
    }
    {
        // job_ is stored before the start line is written, so kill_engine_tree can still reach the
        // tree if the write fails below.
        std::lock_guard<std::mutex> lock(job_mutex_);
        job_ = binding.value();
    }
    if (Status written = process->write_stdin(engine_start_line(folder.value(), token.value()));
        !written) {
        process->kill();
        return written.error();
    }
    {
        // child_ is published only once the start line is written, so the exit hook and the timer
        // never see a child that was not given its data folder and token.
        std::lock_guard<std::mutex> lock(child_mutex_);
        child_ = process;
    }
    if (settings_.observer != nullptr)
        settings_.observer->engine_started(process->pid());

    // The watcher takes the event stream by move and its own copy of the token, which it puts into
    // the ready record.
    watcher_ = std::thread(&EngineSupervisor::watch_output, this,
                           std::move(launched.value().events), token.value());
    start_timer_ = std::thread(&EngineSupervisor::run_start_timer, this);
    return ok_status();
}

SetupOutcome EngineSupervisor::run_setup() {
    Status started = start_engine();
    if (started)
        return SetupOutcome::started;
    if (started.code() == ErrorCode::random_unavailable)
        return SetupOutcome::fatal;
    // The internal text is neither shown nor logged.
    record_failure(failure_text::kInstallation);
    return SetupOutcome::failed;
}

void EngineSupervisor::on_stdout_line(const std::string& line, const std::string& token) {
    std::optional<std::uint16_t> port = readiness_port(line);
    if (!port)
        return;
    std::optional<EngineConnection> changed;
    {
        std::lock_guard<std::mutex> lock(connection_mutex_);
        // Only a starting record becomes ready, so a readiness line arriving after a timeout, read
        // error or exit does not revive the connection.
        if (connection_.status != ConnectionStatus::starting)
            return;
        connection_ = ready_connection(*port, token);
        changed = connection_;
    }
    // The observer is notified after connection_mutex_ is released, as the observer contract
    // requires.
    notify(*changed);
}

void EngineSupervisor::watch_output(std::unique_ptr<EngineEventStream> events, std::string token) {
    // The engine's own word on why it could not start, told to the user once it has ended.
    std::optional<EngineStartFailure> gave_up;
    while (std::optional<EngineEvent> event = events->next()) {
        switch (event->kind) {
        case EngineEvent::Kind::stdout_line:
            // Only the first start-failure line is kept; later ones do not replace it.
            if (!gave_up)
                gave_up = parse_start_failure(event->text);
            on_stdout_line(event->text, token);
            break;
        case EngineEvent::Kind::stderr_line:
            break;
        case EngineEvent::Kind::read_error:
            // A read error marks the connection failed, but the loop goes on so the terminated
            // event is still handled.
            record_failure(failure_text::kReadError);
            break;
        case EngineEvent::Kind::terminated:
            // Set before the failure is recorded; run_shutdown polls this flag to stop waiting
            // early.
            engine_exited_.store(true);
            if (settings_.observer != nullptr)
                settings_.observer->engine_terminated(event->exit_code);
            record_failure(gave_up ? engine_gave_up(gave_up->reason, gave_up->path)
                                   : failed_connection(failure_text::kEngineStopped));
            return;
        }
    }
}

bool EngineSupervisor::sleep_unless_stopping(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(stop_mutex_);
    // wait_for with a predicate returns true once stopping_ is set, so this returns true only when
    // the whole duration passed without a stop. For example, a destructor running 10 s into a
    // 45000 ms deadline makes it return false.
    return !stop_signal_.wait_for(lock, duration, [this] { return stopping_; });
}

void EngineSupervisor::run_start_timer() {
    if (!sleep_unless_stopping(settings_.start_deadline))
        return;
    {
        // The lock is released before record_failure, which takes connection_mutex_ again.
        std::lock_guard<std::mutex> lock(connection_mutex_);
        if (connection_.status != ConnectionStatus::starting)
            return;
    }
    record_failure(failure_text::kStartTimeout);
    if (auto child = take_child())
        child->kill();
}

bool EngineSupervisor::on_exit_requested(std::optional<int> exit_code,
                                         const std::function<void(int)>& request_exit) {
    // An exit that already carries a code is let through; that is how the request_exit(0) call
    // from the shutdown task passes.
    if (exit_code)
        return false;
    // Only the first code-less request sends the shutdown line and starts the task; later ones are
    // still vetoed but do nothing more.
    if (!shutdown_requested_.exchange(true)) {
        bool sent = false;
        {
            // The write happens under child_mutex_ so no other thread can take and kill the child
            // mid-write.
            std::lock_guard<std::mutex> lock(child_mutex_);
            if (child_) {
                (void)child_->write_stdin(kShutdownLine); // an engine already gone is fine
                sent = true;
            }
        }
        if (sent && settings_.observer != nullptr)
            settings_.observer->shutdown_sent();
        shutdown_task_ = std::thread(&EngineSupervisor::run_shutdown, this, request_exit);
    }
    return true;
}

void EngineSupervisor::run_shutdown(std::function<void(int)> request_exit) {
    // With the defaults this waits at most 60 rounds of 100 ms, 6 s, before killing.
    for (int round = 0; round < settings_.shutdown_rounds; ++round) {
        if (engine_exited_.load())
            break;
        std::this_thread::sleep_for(settings_.shutdown_poll);
    }
    if (auto child = take_child())
        child->kill();
    request_exit(0);
}

void EngineSupervisor::kill_engine_tree() {
    if (auto child = take_child())
        child->kill();
    std::shared_ptr<ProcessTreeBinding> job;
    {
        std::lock_guard<std::mutex> lock(job_mutex_);
        // The binding is copied under job_mutex_ and used after the lock is released.
        job = job_;
    }
    if (job)
        job->kill_tree();
}

} // namespace talvek
