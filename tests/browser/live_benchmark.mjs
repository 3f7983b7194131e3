// Not a test: what the live panel costs with no page, one and four pages open in Debian's
// chromium, one figure a line.
// node tests/browser/live_benchmark.mjs [--wine] BENCH MODULE_DIR LAYOUT
//   cpu:      the server's processor time over 20 s with no page open, with one page open and the
//             panel running, and with four
//   bytes:    what reaches the page in those 20 s, a second (as chromium counts them on the wire)
//   latency:  from a click on the battery switch to the page showing its changed pixels, 30 clicks
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { serve, interrupt } from './served.mjs';

const kIdle_s = 20;
const kClicks = 30;
const kBetweenClicksMs = 300;
const kClickWaitMs = 5000;
const kSettleMs = 3000; // after the bench starts or pages open, before a measure

const args = process.argv.slice(2);
const wine = args[0] === '--wine';
if (wine) args.shift();
if (args.length !== 3) {
  console.error('usage: node live_benchmark.mjs [--wine] BENCH MODULE_DIR LAYOUT');
  process.exit(2);
}
const [bench, modules, layout] = args;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// The processes of a process group and every process they started: the bench, the child its
// parent runs the command in (in a group of its own), and under wine the processes wine starts.
function group(pgid) {
  const parent = new Map();
  const inGroup = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(fields[1]));
      if (Number(fields[2]) === pgid) inGroup.push(Number(name));
    } catch { /* gone */ }
  }
  const found = new Set(inGroup);
  for (const pid of parent.keys())
    for (let p = pid; p > 1 && !found.has(pid); p = parent.get(p) ?? 0)
      if (found.has(p)) found.add(pid);
  return [...found];
}

// Processor seconds used so far by the processes: user and system time.
function cpuSeconds(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch { /* gone */ }
  }
  return ticks / ticksPerSecond;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const server = await serve({ bench, wine, modules, layout });
const { address } = server;
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking'],
});
// The processor time of the server's processes over the idle time, as a share of one core.
async function cpuShare(what) {
  const pids = group(server.child.pid);
  const before = cpuSeconds(pids);
  await sleep(kIdle_s * 1000);
  console.log(`cpu: ${(100 * (cpuSeconds(pids) - before) / kIdle_s).toFixed(1)} % of one core over ${kIdle_s} s ` +
    `with ${what} (${pids.length} processes)`);
}

try {
  await sleep(kSettleMs);
  await cpuShare('no page open');
  const page = await browser.newPage({ viewport: { width: 1680, height: 900 } });
  const network = await page.context().newCDPSession(page);
  await network.send('Network.enable');
  let received = 0;
  network.on('Network.loadingFinished', (e) => { received += e.encodedDataLength; });
  network.on('Network.webSocketFrameReceived', (e) => {
    const data = e.response.payloadData;
    received += e.response.opcode === 2 ? Math.floor(data.length * 3 / 4) : Buffer.byteLength(data);
  });
  await page.goto(address);
  await page.waitForFunction(() => Number(document.getElementById('panel').dataset.frame) > 10);

  const pids = group(server.child.pid);
  const cpuBefore = cpuSeconds(pids);
  const bytesBefore = received;
  await sleep(kIdle_s * 1000);
  const cpu = cpuSeconds(pids) - cpuBefore;
  const bytes = received - bytesBefore;
  console.log(`cpu: ${(100 * cpu / kIdle_s).toFixed(1)} % of one core over ${kIdle_s} s with one page (${pids.length} processes)`);
  console.log(`bytes: ${Math.round(bytes / kIdle_s)} bytes a second to the page`);

  const others = [];
  for (let i = 0; i < 3; ++i) {
    others.push(await browser.newPage({ viewport: { width: 1680, height: 900 } }));
    await others[i].goto(address);
    await others[i].waitForFunction(() => Number(document.getElementById('panel').dataset.frame) > 10);
  }
  await sleep(kSettleMs);
  await cpuShare('four pages');
  for (const other of others) await other.close();

  const { areas } = await (await fetch(`${address}api/areas`)).json();
  const battery = areas.filter((a) => a.child && a.gauge === 'Power_switches').sort((a, b) => a.x - b.x)[0];
  const box = await page.locator('#panel').boundingBox();
  const scale = box.width / await page.locator('#panel').evaluate((c) => c.width);
  const [x, y] = [box.x + (battery.x + battery.w / 2) * scale, box.y + (battery.y + battery.h / 2) * scale];
  const latencies = [];
  for (let i = 0; i < kClicks; ++i) {
    // Armed in the page: the time of the press, then the first moment its pixels differ.
    await page.evaluate(([b, waitMs]) => {
      const context = document.getElementById('panel').getContext('2d');
      const pixels = () => context.getImageData(Math.floor(b.x), Math.floor(b.y), Math.ceil(b.w), Math.ceil(b.h)).data;
      const before = pixels();
      window.latency = undefined;
      window.addEventListener('pointerdown', () => {
        const pressed = performance.now();
        const look = () => {
          if (pixels().some((v, k) => v !== before[k])) window.latency = performance.now() - pressed;
          else if (performance.now() - pressed > waitMs) window.latency = null;
          else setTimeout(look, 0);
        };
        look();
      }, { capture: true, once: true });
    }, [battery, kClickWaitMs]);
    await page.mouse.click(x, y);
    const { ms } = await (await page.waitForFunction(() => window.latency !== undefined && { ms: window.latency })).jsonValue();
    if (ms !== null) latencies.push(ms);
    await sleep(kBetweenClicksMs);
  }
  console.log(`latency: median ${median(latencies).toFixed(1)} ms, worst ${Math.max(...latencies).toFixed(1)} ms ` +
    `from a click to its pixels, ${latencies.length} of ${kClicks} clicks seen`);
} catch (e) {
  console.error('failed:', e, server.output);
  process.exitCode = 1;
} finally {
  await browser.close();
  await interrupt(server);
}
