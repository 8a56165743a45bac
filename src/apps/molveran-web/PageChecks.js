// The page's side of PageChecker (PageChecker.cpp): each design's netlist simulated in a worker
// (check-worker.js, with ngspice compiled for the browser), made when the first design is
// checked; the waveforms it sends back handed to the program, which judges them. Placed at the
// start of the program's script, beside WebHost.js.
//
// One check at a time. A check cancelled (its design typed over) while its run goes on ends the
// worker, as does a run longer than the check's time limit (it did not finish): a run cannot be
// stopped otherwise, and the next check makes a new worker, whose simulator then comes from the
// browser's cache. A check cancelled before its run has begun (while the simulator loads) only
// tells the worker.
var molveranChecks = (function () {
    "use strict";

    const workerScript = "check-worker.js";

    // For tests and the figures: what the page's simulator has done.
    const checks = {
        workers: 0,       // workers made
        runs: 0,          // runs answered
        firstAnswer: null, // when the first answer came (performance.now())
        lastRunMs: null,  // how long the last run took in the worker
    };

    let worker = null;
    let current = null; // { id, limitMs, startedAt, timer }

    function endWorker() {
        if (worker !== null) {
            worker.terminate();
            worker = null;
        }
    }

    function makeWorker() {
        try {
            worker = new Worker(workerScript, { type: "module" });
        } catch (error) {
            worker = null;
            return "the simulator's worker could not be started: " + error.message;
        }
        checks.workers += 1;
        worker.onmessage = answered;
        worker.onerror = (event) => {
            // The worker's own script did not load or run (a browser without module workers, a
            // server without check-worker.js).
            event.preventDefault();
            endWorker();
            unsimulated(0, "the simulator's worker (" + workerScript + ") could not be loaded" +
                           (event.message ? ": " + event.message : ""));
        };
        return null;
    }

    // Check `id` of the program's, with its time limit.
    checks.start = function (id, netlist, limitMs) {
        if (current !== null) {
            checks.cancel(current.id);
        }
        current = { id: id, limitMs: limitMs, startedAt: null, timer: 0 };
        const fault = worker === null ? makeWorker() : null;
        if (fault !== null) {
            unsimulated(0, fault);
            return;
        }
        worker.postMessage({ id: id, netlist: netlist });
    };

    checks.cancel = function (id) {
        if (current === null || current.id !== id) {
            return;
        }
        clearTimeout(current.timer);
        if (current.startedAt !== null) {
            endWorker();
        } else if (worker !== null) {
            worker.postMessage({ cancel: id });
        }
        current = null;
    };

    function answered(event) {
        const message = event.data;
        if (current === null || message.id !== current.id) {
            return; // a check cancelled meanwhile
        }
        if (message.started) {
            current.startedAt = performance.now();
            current.timer = setTimeout(overTime, current.limitMs);
            return;
        }
        if (message.failed !== undefined) {
            if (message.fatal) {
                endWorker(); // the next check tries to load the simulator again
            }
            unsimulated(0, message.failed);
            return;
        }
        const names = ["time", "out1", "out2", "base1", "base2"];
        if (names.some((name) => message[name].length !== message.time.length)) {
            unsimulated(0, "ngspice gave waveforms of different lengths");
            return;
        }
        const id = current.id;
        checks.lastRunMs = performance.now() - current.startedAt;
        finish();
        simulated(id, message, names);
    }

    function finish() {
        clearTimeout(current.timer);
        current = null;
        checks.runs += 1;
        if (checks.firstAnswer === null) {
            checks.firstAnswer = performance.now();
        }
    }

    function overTime() {
        endWorker();
        unsimulated(1, "");
    }

    // The run, into the program's memory for as long as the call takes.
    function simulated(id, run, names) {
        const points = run.time.length;
        const values = Module["_malloc"](Math.max(1, points * names.length * 8));
        const printedBytes = lengthBytesUTF8(run.printed) + 1;
        const printed = Module["_malloc"](printedBytes);
        try {
            names.forEach((name, k) => HEAPF64.set(run[name], values / 8 + k * points));
            stringToUTF8(run.printed, printed, printedBytes);
            Module["_molveran_web_simulated"](id, values, points, printed);
        } finally {
            Module["_free"](values);
            Module["_free"](printed);
        }
    }

    // The current check ended without a run: over its time (overTime 1), or for a reason.
    function unsimulated(overTime, why) {
        if (current === null) {
            return;
        }
        const id = current.id;
        finish();
        const bytes = lengthBytesUTF8(why) + 1;
        const text = Module["_malloc"](bytes);
        try {
            stringToUTF8(why, text, bytes);
            Module["_molveran_web_unsimulated"](id, overTime, text);
        } finally {
            Module["_free"](text);
        }
    }

    window.molveranChecks = checks;
    return checks;
})();
