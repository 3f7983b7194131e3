// `bench serve` started for a browser test or benchmark, and stopped as Ctrl-C stops it.
import { spawn } from 'node:child_process';

const kStartTimeoutMs = 60000;
const kStopTimeoutMs = 30000;

// The bench serving the layout on a port, in a process group of its own: under wine the
// command runs in a second process, and an interrupt goes to both, as Ctrl-C does in a console.
// Resolves once it prints its address (and, on an address that needs it, the address with its
// access key, as `keyed`); `port` 0 takes any free one.
export function serve({ bench, wine, modules, layout, port = 0, options = [] }) {
  return new Promise((resolve, reject) => {
    const [command, words] = wine ? ['wine', [bench]] : [bench, []];
    const child = spawn(command, [...words, 'serve', layout, '--modules', modules, '--port', String(port), ...options],
      { stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    const served = { child, address: '', keyed: '', output: '', ended: null };
    const timer = setTimeout(() => reject(new Error(`bench serve printed no address: ${served.output}`)), kStartTimeoutMs);
    const read = (chunk) => {
      served.output += chunk;
      const found = served.output.match(/live at (http:\/\/\S+:\d+\/)/);
      if (found && /Ctrl-C stops/.test(served.output) && !served.address) {
        clearTimeout(timer);
        served.address = found[1];
        served.keyed = (served.output.match(/^ {2}(http:\/\/\S+\/\?key=[0-9a-f]+)\s*$/m) || [])[1] || '';
        resolve(served);
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    served.ended = new Promise((ended) => child.on('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`bench serve ended (${code}): ${served.output}`));
      ended(signal || code);
    }));
  });
}

// Interrupts the bench as Ctrl-C does: what it ended with (its status, or the signal that ended
// it), or 'hung' when it did not end in time, after which it is killed.
export async function interrupt(served) {
  const { child } = served;
  if (child.exitCode !== null || child.signalCode !== null) return served.ended;
  process.kill(-child.pid, 'SIGINT');
  let timer;
  const hung = new Promise((done) => { timer = setTimeout(done, kStopTimeoutMs, 'hung'); });
  const ended = await Promise.race([served.ended, hung]);
  clearTimeout(timer);
  if (ended === 'hung') process.kill(-child.pid, 'SIGKILL');
  return ended;
}
