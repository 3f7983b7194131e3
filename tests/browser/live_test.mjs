// The live panel in Debian's chromium: the bench serves a layout, the test clicks and looks as a pilot would.
// With BENCH_WINE=1 the bench is the Windows one, run under wine.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { kWaitMs, launch, sleep, until } from './browsing.mjs';
import { serve, interrupt } from './served.mjs';

const bench = process.env.BENCH;
const modules = process.env.MODULES;
const layout = process.env.LAYOUT;
const out = process.env.OUT;
const wine = process.env.BENCH_WINE === '1';

let server;
let address;
let browser;
let page;
let gauges;
// The run is recorded with the page's record button, into a folder of its own, and the bench traces
// every host variable after every tick; the replay is checked against both at the end.
const recordings = join(out, 'recordings');
const liveTrace = join(out, 'live.trace');
let recording = '';
const pictures = []; // the ticks at which the page's pixels were kept

async function childAreas() {
  const { areas } = await (await fetch(`${address}api/areas`)).json();
  return areas.filter((a) => a.child);
}

async function areaWith(label) {
  const area = (await childAreas()).find((a) => a.label === label);
  assert.ok(area, `no mouse area ${label}`);
  return area;
}

// A gauge's child areas from left to right: its switches in the order their labels read.
async function switchesOf(gauge) {
  const found = (await childAreas()).filter((a) => a.gauge === gauge).sort((a, b) => a.x - b.x);
  assert.ok(found.length > 0, `no mouse areas on ${gauge}`);
  return found;
}

function gauge(name) {
  const found = gauges.find((g) => g.name === name);
  assert.ok(found, `no gauge ${name} on the panel`);
  return found;
}

// A point of the panel on the screen: the page fits the panel to the window.
async function onScreen(x, y) {
  const box = await page.locator('#panel').boundingBox();
  const scale = box.width / await page.locator('#panel').evaluate((c) => c.width);
  return [box.x + x * scale, box.y + y * scale];
}

async function clickAt(area) {
  const [x, y] = await onScreen(area.x + area.w / 2, area.y + area.h / 2);
  await page.mouse.click(x, y);
}

async function listed(kind, text) {
  await page.locator(`#log li[data-kind="${kind}"]`, { hasText: text }).first().waitFor({ timeout: kWaitMs });
}

function count(kind) { return page.locator(`#log li[data-kind="${kind}"]`).count(); }

// The brightness of a box of the panel as the page shows it, 0 to 255: its mean and how far its
// pixels spread about it (0 for a plain box).
function tone(box = null) {
  return page.evaluate((b) => {
    const canvas = document.getElementById('panel');
    const { x, y, w, h } = b || { x: 0, y: 0, w: canvas.width, h: canvas.height };
    const data = canvas.getContext('2d').getImageData(x, y, w, h).data;
    let sum = 0, squares = 0;
    for (let i = 0; i < data.length; i += 4) {
      const v = (data[i] + data[i + 1] + data[i + 2]) / 3;
      sum += v;
      squares += v * v;
    }
    const n = data.length / 4;
    return { mean: sum / n, spread: Math.sqrt(Math.max(0, squares / n - (sum / n) ** 2)) };
  }, box);
}

async function brightness(box = null) { return (await tone(box)).mean; }

// The sounds the page has played, by file name.
function played() { return page.evaluate(() => window.played.slice()); }

function variableInput(token) { return page.locator(`#variables tr[data-token="${token}"] input`); }

async function variable(token) {
  const input = variableInput(token);
  return (await input.count()) ? Number(await input.inputValue()) : NaN;
}

async function shot(name) { await page.screenshot({ path: join(out, `${name}.png`) }); }

async function state() { return (await fetch(`${address}api/state`)).json(); }

// The page's pixels at a tick, kept in the page for the replay to be compared with: a few ticks
// after what the test did, the clock paused and the frame of that tick drawn; then it runs on.
async function keepPicture() {
  const from = (await state()).tick;
  await until(async () => (await state()).tick, (t) => t > from + 3, 'the clock runs on');
  await page.locator('#pause').click();
  const paused = await until(state, (s) => s.paused, 'the clock pauses');
  await page.waitForFunction((f) => Number(document.getElementById('panel').dataset.frame) === f, paused.frame);
  assert.equal((await state()).tick, paused.tick, 'the clock stands');
  assert.equal(Number(await page.locator('#panel').getAttribute('data-tick')), paused.tick, 'the page shows that tick');
  await page.evaluate((tick) => {
    const canvas = document.getElementById('panel');
    window.kept = window.kept || {};
    window.kept[tick] = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  }, paused.tick);
  pictures.push(paused.tick);
  await page.locator('#pause').click();
  await until(state, (s) => !s.paused, 'the clock runs again');
}

// The pixels of a PNG file, drawn in the page, against those the page kept at a tick: how many differ.
function differingPixels(png, tick) {
  return page.evaluate(async ([data, t]) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const drawn = context.getImageData(0, 0, image.width, image.height).data;
    const kept = window.kept[t];
    if (kept.width !== image.width || kept.height !== image.height) return -1;
    let differ = 0;
    for (let i = 0; i < drawn.length; i += 4)
      if (drawn[i] !== kept.data[i] || drawn[i + 1] !== kept.data[i + 1] || drawn[i + 2] !== kept.data[i + 2]) ++differ;
    return differ;
  }, [readFileSync(png).toString('base64'), tick]);
}

// A tick's time as a recording writes it: hundredths of a second, rounded down.
function tickTime(tick) { return (Math.floor(tick * 100 / 18) / 100).toString(); }

before(async () => {
  mkdirSync(out, { recursive: true });
  rmSync(recordings, { recursive: true, force: true });
  server = await serve({ bench, wine, modules, layout, options: ['--recordings', recordings, '--trace', liveTrace] });
  address = server.address;
  browser = await launch(['--autoplay-policy=no-user-gesture-required']);
  page = await browser.newPage({ viewport: { width: 1680, height: 900 } });
  // Every sound the page starts, once the browser has it playing.
  await page.addInitScript(() => {
    window.played = [];
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () {
      return play.call(this).then(() => { window.played.push(decodeURIComponent(this.src.split('/').pop())); });
    };
  });
  page.setDefaultTimeout(kWaitMs);
  await page.goto(address);
  await page.waitForFunction(() => Number(document.getElementById('panel').dataset.frame) > 2);
  gauges = (await (await fetch(`${address}api/info`)).json()).gauges;
});

after(async () => {
  await browser?.close();
  if (server) await interrupt(server);
});

test('the page draws the panel as it runs', async () => {
  const first = Number(await page.locator('#panel').getAttribute('data-frame'));
  await page.waitForFunction((f) => Number(document.getElementById('panel').dataset.frame) > f + 5, first);
  assert.ok(await brightness() > 20, 'the panel is drawn');
  // The variables the aircraft writes read in a pilot's units too: the latitude of the runway.
  await until(() => page.locator('#variables tr[data-token="71"] td.reads').textContent(),
    (t) => /^52\.3\d* deg N$/.test(t), 'the latitude reads in degrees');
  await shot('opened');
});

test('the record button records the run into a file the bench names', async () => {
  await page.locator('#record').click();
  await page.locator('#record', { hasText: 'Stop recording' }).waitFor();
  // Under wine the bench joins the folder and the name with a backslash.
  recording = (await state()).recording.replaceAll('\\', '/');
  assert.ok(recording.startsWith(recordings), `the recording ${recording} is in the recordings folder`);
  assert.match(await page.locator('#recording').textContent(), /Recording into .*panel-\d{8}-\d{6}\.flight/);
  await listed('record', 'recording into');
  assert.match(readFileSync(recording, 'utf8'), /^# A live run of the panel, recorded by bench serve on /);
  await shot('recording');
});

test('the battery switch: its event listed, its click heard, the powered pictures change', async () => {
  const caution = gauge('Master_caution');
  const unpowered = await brightness(caution);
  await page.locator('#checklist li.next', { hasText: 'BATT on' }).waitFor();
  await clickAt((await switchesOf('Power_switches'))[0]); // BATT
  await listed('event', 'key event 0x102c1');
  await listed('sound', 'Hxclick2.wav');
  await until(() => variable(364), (v) => v === 1, 'the master power is on');
  await until(() => brightness(caution), (v) => v > unpowered + 2, 'the caution lamps light with power');
  await until(played, (p) => p.includes('Hxclick2.wav'), 'the click is played');
  await page.locator('#checklist li.done', { hasText: 'BATT on' }).waitFor();
  await page.locator('#checklist li.next', { hasText: 'Ignition' }).waitFor();
  await shot('battery');
  await keepPicture();
});

test('night dims the panel; its lights show the luminous twins', async () => {
  const day = await brightness();
  await page.locator('#night').check();
  await until(() => brightness(), (v) => v < day * 0.7, 'the night view dims the panel');
  await shot('night');
  await keepPicture();
  const rpm = gauge('RPM');
  const unlit = await brightness(rpm);
  await clickAt((await switchesOf('Switchbank'))[0]); // INSTR PANEL
  await listed('event', 'key event 0x100d6');
  await until(() => brightness(rpm), (v) => v > unlit * 1.5, 'the RPM gauge is lit');
  await shot('night-lit');
  await keepPicture();
  await page.locator('#night').uncheck();
});

test('the engine starts by clicks: pump, ignition, starter; its sounds listed; its lights change', async () => {
  const annunciators = gauge('Annunciators');
  const [pump] = await switchesOf('Fuel_pump_switch');
  const [starter, ignition] = await switchesOf('Start_switches');
  const sounds = await count('sound');
  await clickAt(starter); // out of turn: refused, and the checklist says why
  await page.locator('#refused', { hasText: 'ignition first, then the starter' }).waitFor();
  await listed('event', 'start switch refused: ignition first');
  await clickAt(pump); // the pump runs when the module loads: off, and on again
  await clickAt(pump);
  await page.waitForTimeout(1000); // the refused switch falls back
  await clickAt(ignition);
  await listed('sound', 'HxturbIG.WAV');
  const stopped = await brightness(annunciators);
  await clickAt(starter);
  await listed('event', 'key event 0x102b0');
  assert.ok(await count('sound') >= sounds + 3, 'the pump\'s and the ignition\'s sounds are listed');
  await until(played, (p) => p.includes('HxturbIG.WAV'), 'the ignition is played');
  await until(() => variable(131), (v) => v === 1, 'the engine runs');
  await page.locator('#checklist li.done', { hasText: 'Engine running' }).waitFor();
  await page.locator('#checklist li.next', { hasText: 'GEN on' }).waitFor();
  assert.ok(await page.locator('#refused').isHidden(), 'the refusal is gone once a step is done');
  await until(() => brightness(annunciators), (v) => Math.abs(v - stopped) > 1, 'the engine-out lamp goes out');
  await until(() => variable(624), (v) => v > 30, 'the RPM rises');
  await shot('engine-running');
});

test('the throttle is dragged from idle to full', async () => {
  const [lever] = await switchesOf('Throttle');
  assert.ok(lever.flags & 0x800000, 'the throttle is a drag area');
  const steps = 12;
  let [x, y] = await onScreen(lever.x + lever.w / 2, lever.y + lever.h - 2);
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let i = 1; i <= steps; ++i) {
    [x, y] = await onScreen(lever.x + lever.w / 2, lever.y + lever.h - 2 - (lever.h - 4) * i / steps);
    await page.mouse.move(x, y);
  }
  await page.mouse.up();
  await listed('event', 'key event 0x1011c');
  await until(() => variable(558), (v) => v > 0.9, 'the throttle is full');
  assert.equal(await page.locator('#log li', { hasText: 'key event 0x1011c' }).count(), 1, 'one drag, one line');
  assert.match(await page.locator('#log li', { hasText: 'key event 0x1011c' }).textContent(), /throttle \(key event 0x1011c, value \d+\)/);
  await shot('throttle-full');
  await keepPicture();
});

test('a knob held down clicks again and again', async () => {
  const area = await areaWith('0x1015b');
  assert.ok(area.flags & 0x200000, 'the knob repeats while held');
  const [x, y] = await onScreen(area.x + area.w / 2, area.y + area.h / 2);
  const before = await variable(76);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await until(() => variable(76), (v) => v > before + 0.035, 'the held knob raises the setting click after click');
  await page.mouse.up();
  const held = await variable(76);
  await page.waitForTimeout(500);
  assert.equal(await variable(76), held, 'let go, it stops');
});

// The pixels of a box of a page's panel canvas, as a string to compare.
function pixelsOf(on, { x, y, w, h }) {
  return on.evaluate((b) => Array.from(document.getElementById('panel').getContext('2d')
    .getImageData(b.x, b.y, b.w, b.h).data).join(','), { x, y, w, h });
}

test('a panel window is a page of its own, in step with the panel', async () => {
  const { windows } = await (await fetch(`${address}api/info`)).json();
  const console_ = windows.find((w) => w.name === 'console');
  assert.ok(console_, 'the layout\'s console window is listed');
  const link = page.locator('#windows a', { hasText: 'console' });
  assert.equal(await link.getAttribute('href'), '/?window=console');
  const other = await browser.newPage({ viewport: { width: 800, height: 900 } });
  try {
    await other.goto(`${address}?window=console`);
    await other.waitForFunction(() => Number(document.getElementById('panel').dataset.frame) > 0);
    assert.deepEqual(await other.locator('#panel').evaluate((c) => [c.width, c.height]), [console_.w, console_.h]);
    assert.ok(!(await other.locator('aside').isVisible()), 'the window\'s page shows the window alone');
    // Paused, both pages show the same update: the window's page, the panel page's box of it.
    await page.locator('#pause').click();
    const paused = await until(state, (s) => s.paused, 'the clock pauses');
    for (const on of [page, other])
      await on.waitForFunction((f) => Number(document.getElementById('panel').dataset.frame) === f, paused.frame);
    assert.equal(await pixelsOf(other, { x: 0, y: 0, w: console_.w, h: console_.h }), await pixelsOf(page, console_),
      'the window\'s page shows the panel\'s pixels of it');
    await page.locator('#pause').click();
    await until(state, (s) => !s.paused, 'the clock runs again');
    await other.screenshot({ path: join(out, 'window-console.png') });

    // Its own page's click on the CFP's X closes the console: the page says so.
    const throttle = gauge('Throttle');
    const onThrottle = async () => (await childAreas()).some((a) => a.gauge === 'Throttle');
    const close = (await childAreas()).find((a) => a.gauge === 'CFP');
    const box = await other.locator('#panel').boundingBox();
    const scale = box.width / console_.w;
    await other.mouse.click(box.x + (close.x + close.w / 2 - console_.x) * scale,
      box.y + (close.y + close.h / 2 - console_.y) * scale);
    await until(onThrottle, (on) => !on, 'the throttle is no longer clickable');
    await until(async () => (await tone(throttle)).spread, (v) => v < 1, 'the console is no longer drawn');
    await other.locator('#closed', { hasText: 'console window is closed' }).waitFor();
    await shot('console-closed');
    await other.screenshot({ path: join(out, 'window-console-closed.png') });
    await clickAt((await childAreas()).find((a) => a.gauge === 'Panel_control' && a.label === '0x10174'));
    await until(onThrottle, (on) => on, 'the throttle is back');
    await other.locator('#closed').waitFor({ state: 'hidden' });
  } finally {
    await other.close();
  }
});

test('a page for a window the panel does not have says so', async () => {
  const other = await browser.newPage();
  try {
    await other.goto(`${address}?window=nowhere`);
    await other.locator('#status', { hasText: 'this panel has no window "nowhere"' }).waitFor();
  } finally {
    await other.close();
  }
});

test('a knob click is routed through its mouse area: its event listed, its variable moved', async () => {
  const area = await areaWith('0x1015b');
  const [x, y] = await onScreen(area.x + area.w / 2, area.y + area.h / 2);
  await page.mouse.move(x, y);
  assert.match(await page.locator('#panel').evaluate((c) => c.style.cursor), /url\(/, 'the increase cursor');
  assert.equal(await page.locator('#panel').getAttribute('title'), `${area.gauge}: altimeter setting up (key event 0x1015b)`);
  const before = Number(await variableInput(76).inputValue());
  await page.mouse.click(x, y);
  await page.locator('#log li', { hasText: 'key event 0x1015b' }).first().waitFor();
  await until(() => variable(76), (v) => Math.abs(v - (before + 0.01)) < 1e-6, 'the altimeter setting goes up by 0.01');
});

test('the mouse areas are outlined on demand', async () => {
  const knob = await areaWith('0x1015b');
  const inside = { x: Math.floor(knob.x), y: Math.floor(knob.y), w: Math.ceil(knob.w), h: Math.ceil(knob.h) };
  const plain = await brightness(inside);
  await page.locator('#outlines').check();
  await until(() => brightness(inside), (v) => Math.abs(v - plain) > 1, 'the knob\'s area is outlined');
  await shot('mouse-areas');
  await page.locator('#outlines').uncheck();
  await until(() => brightness(inside), (v) => Math.abs(v - plain) < 1, 'the outlines go');
});

// Each click on a switch, from the press in the page until the page's canvas shows the switch
// moved (as live_benchmark.mjs measures it): the median and the worst of 30, written into
// click-to-photon.txt.
test('a click shows on the page within a few updates', async () => {
  const [lights] = await switchesOf('Switchbank');
  const box = { x: Math.floor(lights.x), y: Math.floor(lights.y), w: Math.ceil(lights.w), h: Math.ceil(lights.h) };
  const took = [];
  for (let i = 0; i < 30; ++i) {
    await page.evaluate((b) => {
      const canvas = document.getElementById('panel');
      const pixels = () => canvas.getContext('2d').getImageData(b.x, b.y, b.w, b.h).data;
      const before = pixels();
      window.photon = new Promise((done) => {
        canvas.addEventListener('pointerdown', () => {
          const pressed = performance.now();
          const look = () => {
            if (pixels().some((v, at) => v !== before[at])) done(performance.now() - pressed);
            else setTimeout(look, 0);
          };
          look();
        }, { capture: true, once: true });
      });
    }, box);
    await clickAt(lights);
    took.push(await page.evaluate(() => window.photon));
    await sleep(150);
  }
  took.sort((a, b) => a - b);
  const median = (took[14] + took[15]) / 2;
  const worst = took[took.length - 1];
  const line = `click-to-photon over 30 clicks: median ${median.toFixed(0)} ms, worst ${worst.toFixed(0)} ms`;
  console.log(line);
  writeFileSync(join(out, 'click-to-photon.txt'), `${line}\n`);
  assert.ok(median < 1000, line);
});

test('a host variable typed in the side panel is written; a refusal goes once an edit is taken', async () => {
  await page.locator('#add-token').fill('424242');
  await page.locator('#add-value').fill('1');
  await page.locator('#add-value').press('Enter');
  await page.locator('#status', { hasText: 'no variable 424242 on this panel' }).waitFor();
  await variableInput(109).fill('8800');
  await variableInput(109).press('Enter');
  await page.locator('#panel').focus();
  await until(() => variable(109), (v) => v === 8800, 'the commanded altitude is 8800');
  await until(() => page.locator('#status').textContent(), (t) => t === '', 'the refusal is gone');
});

test('pause stands the clock still and a step moves it one update', async () => {
  await page.locator('#pause').click();
  await page.locator('#pause', { hasText: 'Run' }).waitFor();
  const tick = async () => Number(await page.evaluate(async () => (await (await fetch('/api/state')).json()).tick));
  const paused = await tick();
  await page.locator('#step').click();
  await page.waitForFunction(async (t) => (await (await fetch('/api/state')).json()).tick === t + 1, paused);
  await page.waitForTimeout(300);
  assert.equal(await tick(), paused + 1);
  await page.locator('#pause').click();
  await page.locator('#pause', { hasText: 'Pause' }).waitFor();
});

test('a second browser follows the same cockpit', async () => {
  const other = await browser.newPage({ viewport: { width: 1680, height: 900 } });
  await other.goto(address);
  await other.waitForFunction(() => Number(document.getElementById('panel').dataset.frame) > 2);
  await other.waitForFunction(() => document.querySelector('#variables tr[data-token="109"] input')?.value === '8800');
  await other.close();
});

test('a page whose connection is dropped says so and connects again', async () => {
  const seen = [];
  await page.exposeFunction('statusSeen', (text) => seen.push(text));
  await page.evaluate(() => new MutationObserver(() => window.statusSeen(document.getElementById('status').textContent))
    .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true }));
  const before = Number(await page.locator('#panel').getAttribute('data-frame'));
  // A message longer than any input: the bench closes the connection.
  await page.evaluate(() => socket.send(`/api/set?token=76&value=${'1'.repeat(4096)}`));
  await until(async () => seen.join('|'), (s) => s.includes('connection to the bench is lost'), 'the page says the connection is lost');
  await page.waitForFunction(() => !document.body.classList.contains('offline') && socket?.readyState === WebSocket.OPEN);
  await page.waitForFunction((f) => Number(document.getElementById('panel').dataset.frame) > f, before);
  // The bench's list, sent again; then a click is heard as before.
  const clicked = page.locator('#log li[data-kind="event"]', { hasText: 'key event 0x100d6' });
  await clicked.first().waitFor();
  const times = await clicked.count();
  await clickAt((await switchesOf('Switchbank'))[0]);
  await until(() => clicked.count(), (n) => n > times, 'the click after the reconnection is listed');
});

test('the recorded run replays: render draws the page\'s pictures and traces the live run\'s variables', async () => {
  await page.locator('#record').click();
  await page.locator('#record', { hasText: /^Record$/ }).waitFor();
  await listed('record', 'recorded');
  const text = readFileSync(recording, 'utf8');
  assert.match(text, /\n# The recording ends here: the record button stopped it after \d+ ticks/);
  for (const line of [' mouse down ', ' mouse move ', ' view night on\n', ' clock pause\n', ' type command_altitude 8800\n'])
    assert.ok(text.includes(line), `the recording holds "${line.trim()}"`);
  const replayed = join(out, 'replayed');
  const replayTrace = join(out, 'replayed.trace');
  rmSync(replayed, { recursive: true, force: true });
  const [command, words] = wine ? ['wine', [bench]] : [bench, []];
  const said = execFileSync(command, [...words, 'render', layout, '--modules', modules, '--flight', recording,
    '--at', pictures.map(tickTime).join(','), '-o', replayed, '--trace', replayTrace],
  { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  assert.match(said, new RegExp(`render: ${pictures.length} pictures in `));
  for (const tick of pictures) {
    const name = `t${(Math.floor(tick * 100 / 18) / 100).toFixed(1).padStart(6, '0')}.png`;
    assert.equal(await differingPixels(join(replayed, name), tick), 0, `the replay's picture at tick ${tick} is the page's`);
  }
  const live = readFileSync(liveTrace, 'utf8').split('\n');
  const again = readFileSync(replayTrace, 'utf8').split('\n').filter((l) => l);
  assert.ok(again.length > 200, `the replay traces ${again.length} ticks`);
  for (let i = 0; i < again.length; ++i)
    assert.equal(again[i], live[i], `every host variable after tick ${i + 1} is the live run's`);
});

test('an interrupt stops the bench, which says so; the page says it is gone', async () => {
  assert.equal(await interrupt(server), 0, `the bench's status (${server.output})`);
  assert.match(server.output, /serve: stopped/);
  await page.locator('#status', { hasText: 'connection to the bench is lost' }).waitFor();
  assert.ok(await page.evaluate(() => document.body.classList.contains('offline')), 'the panel is dimmed');
  assert.ok(await brightness() > 20, 'the page keeps its last picture');
  await shot('bench-gone');
});

test('a bench started again on its port is picked up by the page by itself', async () => {
  const port = Number(new URL(address).port);
  const frame = Number(await page.locator('#panel').getAttribute('data-frame'));
  // The last bench's port may take a moment to be free again.
  const deadline = Date.now() + kWaitMs;
  for (server = null; !server;) {
    try {
      server = await serve({ bench, wine, modules, layout, port });
    } catch (e) {
      if (Date.now() > deadline) throw e;
      await sleep(500);
    }
  }
  await page.waitForFunction(() => !document.body.classList.contains('offline'));
  // The new bench's first update, drawn from the scene it sent.
  await page.waitForFunction((f) => Number(document.getElementById('panel').dataset.frame) !== f, frame);
  await until(() => brightness(), (v) => v > 20, 'the panel is drawn again');
  assert.equal(await page.locator('#status').textContent(), '');
  await shot('bench-again');
});
