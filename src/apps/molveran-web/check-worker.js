// The page's simulator, in a worker of its own so that the page never waits for it: ngspice
// compiled for the browser (the npm package eecircuit-engine, served beside the page as
// @MOLVERAN_ENGINE_FILE@), loaded when the worker starts. PageChecks.js sends it
//   { id, netlist }    simulate this netlist; it replaces any that has not started yet
//   { cancel: id }     that one is no longer wanted
// and it answers
//   { id, started: true }                              the run begins
//   { id, time, out1, out2, base1, base2, printed }    its waveforms (Float64Arrays) and what
//                                                      ngspice printed
//   { id, failed, fatal }                              why it could not be run; fatal: the
//                                                      simulator itself could not be loaded
// Runs one netlist at a time; a run cannot be stopped part way (PageChecks.js ends the worker).

// Every line ngspice prints on its error output goes to the console otherwise: a measurement
// that fails in a latched design is no fault of the page's.
console.error = () => {};

let wanted = null; // the next netlist to run
let busy = false;
const engine = import("./@MOLVERAN_ENGINE_FILE@").then(async ({ Simulation }) => {
    const simulation = new Simulation();
    await simulation.start();
    return simulation;
});

onmessage = (event) => {
    const message = event.data;
    if (message.cancel !== undefined) {
        if (wanted !== null && wanted.id === message.cancel) {
            wanted = null;
        }
        return;
    }
    wanted = message;
    next();
};

// The waveform of the node named `name` ("v(out1)") as numbers.
function waveform(result, name) {
    const vector = result.data.find((d) => d.name === name);
    return Float64Array.from(vector ? vector.values : []);
}

async function next() {
    if (busy) {
        return;
    }
    busy = true;
    try {
        let simulation;
        try {
            simulation = await engine;
        } catch (error) {
            if (wanted !== null) {
                postMessage({ id: wanted.id, fatal: true, failed: "the simulator " +
                              "(@MOLVERAN_ENGINE_FILE@) could not be loaded: " + error.message });
                wanted = null;
            }
            return;
        }
        while (wanted !== null) {
            const { id, netlist } = wanted;
            wanted = null;
            postMessage({ id, started: true });
            try {
                simulation.setNetList(netlist);
                const result = await simulation.runSim();
                // A run that fails leaves ngspice's plot of constants as the last plot.
                if (result.dataType !== "real" ||
                    !/^Plotname: Transient Analysis$/m.test(result.header)) {
                    const said = simulation.getError();
                    throw new Error(said.length > 0 ? said[said.length - 1].trim()
                                                    : "it gave no transient waveforms");
                }
                const answer = { id, printed: simulation.getInfo() };
                for (const node of ["out1", "out2", "base1", "base2"]) {
                    answer[node] = waveform(result, "v(" + node + ")");
                }
                answer.time = waveform(result, "time");
                postMessage(answer, ["time", "out1", "out2", "base1", "base2"]
                    .map((name) => answer[name].buffer));
            } catch (error) {
                postMessage({ id, failed: "ngspice could not simulate the circuit: " +
                              (error && error.message ? error.message : String(error)) });
            }
        }
    } finally {
        busy = false;
    }
}
