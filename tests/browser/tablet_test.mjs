// The live panel on a tablet: the bench serves another address than 127.0.0.1 (127.0.0.2, which
// needs the access key), and a touch screen in Debian's chromium opens the address it printed and
// flies the panel by touch. With BENCH_WINE=1 the bench is the Windows one, run under wine.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { kWaitMs, launch, sleep, until } from './browsing.mjs';
import { serve, interrupt } from './served.mjs';

const bench = process.env.BENCH;
const modules = process.env.MODULES;
const layout = process.env.LAYOUT;
const out = process.env.OUT;
const wine = process.env.BENCH_WINE === '1';
const kElsewhere = '127.0.0.2';
const kLongHoldMs = 3000;
// Tablets either way up, in CSS pixels.
const kScreens = [
  { width: 1024, height: 768 }, { width: 768, height: 1024 },
  { width: 1280, height: 800 }, { width: 800, height: 1280 },
];

let server;
let browser;
let tablet; // the tablet's browser context: a touch screen
let page;
let touch; // the page's DevTools session, which sends touches as a finger makes them

// What the page itself fetches carries its cookie: the test asks through it.
function fetched(path) { return page.evaluate(async (p) => (await fetch(p)).json(), path); }

async function areaWith(gauge, label = null) {
  const { areas } = await fetched('/api/areas');
  const found = areas.filter((a) => a.child && (gauge === null || a.gauge === gauge) && (label === null || a.label === label))
    .sort((a, b) => a.x - b.x);
  assert.ok(found.length > 0, `no mouse area ${label || ''} on ${gauge || 'the panel'}`);
  return found[0];
}

async function variable(token) {
  const input = page.locator(`#variables tr[data-token="${token}"] input`);
  return (await input.count()) ? Number(await input.inputValue()) : NaN;
}

// A point of the panel on the screen, in CSS pixels, however the page scaled the panel.
async function onScreen(x, y) {
  const box = await page.locator('#panel').boundingBox();
  const scale = box.width / await page.locator('#panel').evaluate((c) => c.width);
  return { x: box.x + x * scale, y: box.y + y * scale };
}

function middleOf(area) { return onScreen(area.x + area.w / 2, area.y + area.h / 2); }

// Fingers on the screen: the points of those down, each finger its own id.
function finger(type, points) {
  return touch.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => ({ ...p, id: i + 1 })) });
}

const kGestureSteps = 20;
const kGestureStepMs = 16; // a touch screen's frame

// Two fingers about the point, spread apart.
async function pinch(at) {
  const apart = (d) => [{ x: at.x, y: at.y - d }, { x: at.x, y: at.y + d }];
  await finger('touchStart', apart(20));
  for (let i = 1; i <= kGestureSteps; ++i) {
    await finger('touchMove', apart(20 + 10 * i));
    await sleep(kGestureStepMs);
  }
  await finger('touchEnd', []);
}

// One finger from the point, moved up (negative) or down by so many pixels.
async function swipe(from, dy) {
  await finger('touchStart', [from]);
  for (let i = 1; i <= kGestureSteps; ++i) {
    await finger('touchMove', [{ x: from.x, y: from.y + dy * i / kGestureSteps }]);
    await sleep(kGestureStepMs);
  }
  await finger('touchEnd', []);
}

async function listed(text) {
  await page.locator('#log li[data-kind="event"]', { hasText: text }).first().waitFor({ timeout: kWaitMs });
}

async function shot(name) { await page.screenshot({ path: join(out, `${name}.png`) }); }

before(async () => {
  mkdirSync(out, { recursive: true });
  server = await serve({ bench, wine, modules, layout, options: ['--listen', kElsewhere] });
  assert.ok(server.keyed, `bench serve printed the address with its key: ${server.output}`);
  browser = await launch();
  tablet = await browser.newContext({ viewport: kScreens[0], hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  page = await tablet.newPage();
  page.setDefaultTimeout(kWaitMs);
  touch = await tablet.newCDPSession(page);
});

after(async () => {
  await browser?.close();
  if (server) await interrupt(server);
});

test('another browser without the key is refused; the printed address opens the panel, then leaves the key out', async () => {
  const stranger = await browser.newPage();
  const refused = await stranger.goto(server.address);
  assert.equal(refused.status(), 403);
  const key = new URL(server.keyed).searchParams.get('key');
  assert.ok(!(await refused.text()).includes(key), 'the refusal does not tell the key');
  assert.equal((await stranger.goto(server.keyed.replace(key, key.toUpperCase()))).status(), 403, 'the key in capitals');
  await stranger.close();

  await page.goto(server.keyed);
  assert.equal(page.url(), server.address, 'the key is gone from the address bar');
  await page.waitForFunction(() => Number(document.getElementById('panel').dataset.frame) > 2);
  const [cookie] = await tablet.cookies(server.address);
  assert.ok(cookie && cookie.httpOnly && cookie.sameSite === 'Strict', `the page's cookie: ${JSON.stringify(cookie)}`);
  assert.ok(!cookie.value.includes(key), 'the cookie is not the key');
  assert.equal(await page.evaluate(() => document.cookie), '', 'the page\'s script does not see it');
});

test('the whole panel fits a tablet either way up, with nothing to scroll sideways', async () => {
  for (const screen of kScreens) {
    await page.setViewportSize(screen);
    await sleep(200);
    const seen = await page.evaluate(() => {
      const box = document.getElementById('panel').getBoundingClientRect();
      return { box: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
        width: innerWidth, height: innerHeight, across: document.documentElement.scrollWidth };
    });
    const what = `${screen.width}×${screen.height}: ${JSON.stringify(seen)}`;
    assert.ok(seen.box.left >= 0 && seen.box.top >= 0 && seen.box.right <= seen.width + 0.5 &&
      seen.box.bottom <= seen.height + 0.5, `the panel is all on the screen (${what})`);
    assert.ok(seen.box.right - seen.box.left >= 0.9 * seen.width || seen.box.bottom - seen.box.top >= 0.9 * seen.height,
      `the panel fills the screen's width or height (${what})`);
    assert.ok(seen.across <= seen.width, `nothing to scroll sideways (${what})`);
    await shot(`tablet-${screen.width}x${screen.height}`);
  }
  await page.setViewportSize(kScreens[0]);
});

test('a tap on the battery switch is a click', async () => {
  const battery = await areaWith('Power_switches');
  const at = await middleOf(battery);
  await page.touchscreen.tap(at.x, at.y);
  await listed('key event 0x102c1');
  await until(() => variable(364), (v) => v === 1, 'the master power is on');
});

test('a finger drags the throttle from idle to full', async () => {
  const lever = await areaWith('Throttle');
  const steps = 12;
  const x = lever.x + lever.w / 2;
  await finger('touchStart', [await onScreen(x, lever.y + lever.h - 2)]);
  for (let i = 1; i <= steps; ++i)
    await finger('touchMove', [await onScreen(x, lever.y + lever.h - 2 - (lever.h - 4) * i / steps)]);
  await finger('touchEnd', []);
  await until(() => variable(558), (v) => v > 0.9, 'the throttle is full');
  await shot('tablet-throttle-full');
});

test('a finger held on a knob half clicks it again and again, and stops as it lifts', async () => {
  const knob = await areaWith(null, '0x1015b');
  const before = await variable(76);
  await finger('touchStart', [await middleOf(knob)]);
  await until(() => variable(76), (v) => v > before + 0.035, 'the held knob raises the setting click after click');
  // Longer than the bench waits to hear from a page that holds something: the page tells it the
  // finger is still down, and it goes on.
  await sleep(kLongHoldMs);
  const later = await variable(76);
  await until(() => variable(76), (v) => v > later, 'held on past the bench\'s wait, it goes on');
  await finger('touchEnd', []);
  const held = await variable(76);
  await sleep(500);
  assert.equal(await variable(76), held, 'lifted, it stops');
});

test('nothing zooms or scrolls under fingers on the panel: a pinch, a double tap, a swipe', async () => {
  await page.setViewportSize(kScreens[1]); // upright: the side panel below, the page taller than the screen
  await sleep(200);
  const clear = await onScreen(700, 40); // between the gauges
  await pinch(clear);
  for (let i = 0; i < 2; ++i) {
    await finger('touchStart', [clear]);
    await finger('touchEnd', []);
    await sleep(80);
  }
  await swipe(clear, -300);
  await sleep(500);
  const view = () => page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY,
    inner: document.getElementById('panel-box').scrollTop }));
  assert.deepEqual(await view(), { scale: 1, x: 0, y: 0, inner: 0 });
  // The side panel below scrolls under a finger (from its controls: the log scrolls on its own),
  // and does not zoom either.
  const controls = await page.locator('#controls').boundingBox();
  const below = { x: controls.x + controls.width - 20, y: controls.y + controls.height / 2 };
  await pinch(below);
  await sleep(500);
  assert.equal((await view()).scale, 1, 'the side panel does not zoom');
  await swipe(below, -300);
  await until(async () => (await view()).y, (y) => y > 0, 'the side panel scrolls up');
  await shot('tablet-upright');
});
