// Not a test: what the live panel costs in steady flight with pages open in Debian's chromium, one
// figure a line.
// node tests/browser/live_benchmark.mjs [--wine] BENCH MODULE_DIR LAYOUT
//   The bench follows the demo flight to its level-off at 4500 feet (at 8 times the speed, with no
//   page open), then flies straight and level at 1x while it is measured:
//   no page:    the server's processor time over 20 s
//   one page:   the server's processor time, the bytes that reach the page (as chromium counts
//               them on the wire) and the updates it draws, over 20 s
//   latency:    from a click on the battery switch to the page showing its changed pixels, 30 clicks
//   four pages, ten pages: the server's processor time and the updates each page draws, over 20 s
//   pages come and go: the server's memory before and after 300 pages opened and closed in turn
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serve, interrupt } from './served.mjs';

const kMeasure_s = 20;
const kClicks = 30;
const kBetweenClicksMs = 300;
const kClickWaitMs = 5000;
const kPageCounts = [4, 10];
const kComings = 300;
const kLevelOff_s = 100; // where the demo flight levels off
const kCruise_s = 3600;
const kWarmSpeed = 8;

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

// The demo flight to its level-off, then straight and level for an hour: its legs and timed
// lines from the level-off on left out.
function cruiseFlight() {
  const [command, words] = wine ? ['wine', [bench]] : [bench, []];
  const demo = execFileSync(command, [...words, 'demo-flight'], { encoding: 'utf8' });
  const lines = [];
  let legs_s = 0;
  for (const line of demo.split('\n')) {
    const [word, at] = line.trim().split(/\s+/);
    if (word === 'duration') {
      lines.push(`duration ${kLevelOff_s + kCruise_s}`);
      continue;
    }
    if (word === 'leg') {
      const from_s = legs_s;
      legs_s += Number(at);
      if (from_s >= kLevelOff_s) continue;
    } else if (word === 'at' && Number(at) >= kLevelOff_s) {
      continue;
    }
    lines.push(line);
  }
  lines.push(`leg ${kCruise_s}`);
  return lines.join('\n') + '\n';
}

// The bench's processes: the one started, the processes it starts (each command runs in a child
// that it watches, in a process group of its own) and, under wine, the processes of its group,
// which are not its children.
function family(pid) {
  const found = new Set([pid]);
  const stats = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const [, ppid, pgid] = stat.slice(stat.lastIndexOf(')') + 2).split(' ').map(Number);
      stats.push([Number(name), ppid, pgid]);
    } catch { /* gone */ }
  }
  for (let grown = true; grown;) {
    grown = false;
    for (const [p, ppid, pgid] of stats)
      if (!found.has(p) && (found.has(ppid) || found.has(pgid))) {
        found.add(p);
        grown = true;
      }
  }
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

// The processes' resident memory, in megabytes.
function residentMb(pids) {
  let kb = 0;
  for (const pid of pids) {
    try {
      kb += Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]);
    } catch { /* gone */ }
  }
  return kb / 1024;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// A page of the panel, counting the updates it draws (each one a new frame number on the canvas).
async function openPage(browser, address) {
  const page = await browser.newPage({ viewport: { width: 1680, height: 900 } });
  await page.goto(address);
  await page.waitForFunction(() => Number(document.getElementById('panel').dataset.frame) > 0);
  await page.evaluate(() => {
    window.drawn = 0;
    new MutationObserver(() => { ++window.drawn; })
      .observe(document.getElementById('panel'), { attributes: true, attributeFilter: ['data-frame'] });
  });
  return page;
}

const drawnBy = (page) => page.evaluate(() => window.drawn);

const work = mkdtempSync(join(tmpdir(), 'live-benchmark-'));
const flight = join(work, 'cruise.flight');
writeFileSync(flight, cruiseFlight());
const server = await serve({ bench, wine, modules, layout, options: ['--flight', flight] });
const { address } = server;
const post = (path) => fetch(`${address}${path.slice(1)}`, { method: 'POST' });
const state = async () => (await fetch(`${address}api/state`)).json();
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding'],
});
try {
  await post(`/api/clock?speed=${kWarmSpeed}`);
  while ((await state()).time_s < kLevelOff_s + 2) await sleep(200);
  await post('/api/clock?speed=1');
  const pids = family(server.child.pid);
  const measured = async (pages) => {
    const cpuBefore = cpuSeconds(pids);
    const drawnBefore = await Promise.all(pages.map(drawnBy));
    await sleep(kMeasure_s * 1000);
    const cpu = cpuSeconds(pids) - cpuBefore;
    const drawn = (await Promise.all(pages.map(drawnBy))).map((n, i) => (n - drawnBefore[i]) / kMeasure_s);
    return { cpu: 100 * cpu / kMeasure_s, drawn };
  };

  const idle = await measured([]);
  console.log(`no page: the server ${idle.cpu.toFixed(1)} % of one core (${pids.length} processes, ${kMeasure_s} s)`);

  const page = await openPage(browser, address);
  const network = await page.context().newCDPSession(page);
  await network.send('Network.enable');
  let received = 0;
  network.on('Network.webSocketFrameReceived', (e) => {
    const data = e.response.payloadData;
    received += e.response.opcode === 2 ? Math.floor(data.length * 3 / 4) : Buffer.byteLength(data);
  });
  await sleep(1000);
  const bytesBefore = received;
  const one = await measured([page]);
  const bytes = received - bytesBefore;
  console.log(`one page: the server ${one.cpu.toFixed(1)} % of one core, ${Math.round(bytes / kMeasure_s)} bytes ` +
    `a second to the page, ${one.drawn[0].toFixed(1)} updates a second drawn (${pids.length} processes, ${kMeasure_s} s)`);
  await network.detach();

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

  const pages = [page];
  for (const count of kPageCounts) {
    while (pages.length < count) pages.push(await openPage(browser, address));
    await sleep(1000);
    const many = await measured(pages);
    console.log(`${count} pages: the server ${many.cpu.toFixed(1)} % of one core, each page ${Math.min(...many.drawn).toFixed(1)} ` +
      `to ${Math.max(...many.drawn).toFixed(1)} updates a second drawn (median ${median(many.drawn).toFixed(1)})`);
  }
  for (const p of pages.slice(1)) await p.close();

  // Pages come and go: each opens the panel's connection, takes its first picture and leaves.
  const comings = (n) => page.evaluate(async (count) => {
    for (let i = 0; i < count; ++i) {
      await new Promise((done, failed) => {
        const live = new WebSocket(`ws://${location.host}/api/live`);
        live.binaryType = 'arraybuffer';
        live.onmessage = (e) => { if (typeof e.data !== 'string') live.close(); };
        live.onclose = done;
        live.onerror = failed;
      });
    }
  }, n);
  await comings(20);
  await sleep(1000);
  const before = residentMb(pids);
  await comings(kComings);
  await sleep(1000);
  const after = residentMb(pids);
  console.log(`pages come and go: the server's memory ${before.toFixed(1)} MB before ${kComings} pages, ` +
    `${after.toFixed(1)} MB after`);
} catch (e) {
  console.error('failed:', e);
  process.exitCode = 1;
} finally {
  await browser.close();
  await interrupt(server);
  rmSync(work, { recursive: true, force: true });
}
