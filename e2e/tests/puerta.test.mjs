// The door of a busy server: page loads hold no place and one address asking
// for sessions holds only a few of them, so a newcomer signs in at once after
// a flood; with every place taken a newcomer sees the busy page while the
// user who got in keeps working.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, control, startServer, copyDataFolder, toMenu } from '../lib.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const BALEMO = process.env.BALEMO_APP || join(ROOT, 'build/src/app/balemo');
const MAX_SESSIONS = 24;
const PER_ADDRESS = 4;

let browser;
let folder;
let server;
let url;

before(async () => {
  browser = await launch();
  folder = copyDataFolder('balemo-puerta-');
  // The test itself stands for a reverse proxy: what it sends with an
  // X-Forwarded-For comes from that address, the browser from loopback.
  ({ server, url } = await startServer(BALEMO, ['--data', folder, '--root', ROOT, '--port', '0',
    '--max-sessions', String(MAX_SESSIONS), '--sign-ins-per-address', String(PER_ADDRESS),
    '--trusted-proxy', '127.0.0.1']));
});

after(async () => {
  if (server) server.kill();
  if (browser) await browser.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// `count` requests, at most 16 on their way at once; their answers' status,
// whether each set a cookie, the cookie and the sign-in form's id.
async function many(count, request) {
  const answers = [];
  for (let i = 0; i < count; i += 16) {
    const batch = [];
    for (let j = i; j < Math.min(count, i + 16); j++) batch.push(request(j));
    for (const res of await Promise.all(batch)) {
      const text = await res.text();
      const cookie = (res.headers.get('set-cookie') || '').split(';')[0];
      let form = 0;
      try {
        for (const op of JSON.parse(text).ops || []) if (op.op === 'form') form = op.f;
      } catch (e) { form = 0; }
      answers.push({ status: res.status, cookie: cookie !== '', sid: cookie, form });
    }
  }
  return answers;
}

const pageLoad = () => fetch(url + '/');
const startFrom = (address) => fetch(url + '/api/start', {
  method: 'POST', body: '{}', headers: { 'Content-Type': 'application/json', 'X-Forwarded-For': address },
});
// What a sign-in page sends: the token typed (its first event), or that it is
// still open.
const typeToken = (address, answer) => fetch(url + '/api/event', {
  method: 'POST',
  body: JSON.stringify({ values: [{ f: answer.form, c: 'edittoken', v: 'DEMO' }], events: [] }),
  headers: { 'Content-Type': 'application/json', 'X-Forwarded-For': address, Cookie: answer.sid },
});
const stillOpen = (address, answer) => fetch(url + '/api/alive', {
  method: 'POST', headers: { 'X-Forwarded-For': address, Cookie: answer.sid },
});

// A newcomer's browser, from that address behind the proxy or else from
// loopback, shows the sign-in form at once; how long it took.
async function newcomerSignInForm(address) {
  const other = await launch();
  try {
    if (address) await other.context.setExtraHTTPHeaders({ 'X-Forwarded-For': address });
    const page = await other.context.newPage();
    const began = Date.now();
    await page.goto(url + '/');
    await control(page, 'edittoken').locator('input').waitFor({ state: 'visible', timeout: 5000 });
    return Date.now() - began;
  } finally {
    await other.close();
  }
}

let user;

test('two thousand page loads and a flood of starts from one address leave room for a newcomer', async () => {
  const loads = await many(2000, pageLoad);
  assert.equal(loads.filter((a) => a.status === 200 && !a.cookie).length, 2000);
  // Each start of the flood reaches its sign-in form, the oldest of the
  // address giving way; the address keeps only its few, and those of the
  // last ones that came together (16 at once here).
  const starts = await many(200, () => startFrom('198.51.100.7'));
  assert.equal(starts.filter((a) => a.status === 200 && a.cookie && a.form > 0).length, 200);
  const polled = await many(200, (j) => stillOpen('198.51.100.7', starts[j]));
  const kept = polled.filter((a) => a.status === 204).length;
  assert.ok(kept >= PER_ADDRESS && kept <= 16, `${kept} kept`);
  assert.equal(polled.filter((a) => a.status === 410).length, 200 - kept);
  assert.ok(polled.slice(0, 200 - 16).every((a) => a.status === 410));

  user = await toMenu(browser, 'Estadísticas', 'DEMO', '', url);
});

test('an office of a hundred behind one address all reach the sign-in form', async () => {
  const office = await many(100, () => startFrom('192.0.2.50'));
  assert.equal(office.filter((a) => a.status === 200 && a.form > 0).length, 100);
  // Those still on their sign-in form keep asking while the newcomer comes.
  const polls = many(100, (j) => stillOpen('192.0.2.50', office[j]));
  assert.ok(await newcomerSignInForm('192.0.2.50') < 5000);
  await polls;
  const last = await startFrom('192.0.2.50');
  assert.equal(last.status, 200);
});

test('two thousand sign-in pages from two hundred addresses turn no newcomer away', async () => {
  const flood = await many(2000, (j) => startFrom(`203.0.113.${j % 200}`));
  assert.equal(flood.filter((a) => a.status === 200 && a.form > 0).length, 2000);
  const polls = many(2000, (j) => stillOpen(`203.0.113.${j % 200}`, flood[j]));
  assert.ok(await newcomerSignInForm() < 5000);
  await polls;
});

test('with every place taken a newcomer sees the busy page and the user inside keeps working', async () => {
  assert.ok(user, 'the first test signed a user in');
  // Every place left goes to someone signing in from an address of his own.
  let taken = 0;
  for (let n = 1; n <= MAX_SESSIONS; n++) {
    const address = `203.0.114.${n}`;
    const [start] = await many(1, () => startFrom(address));
    if (start.status === 503) break;
    assert.equal(start.status, 200);
    const res = await typeToken(address, start);
    await res.arrayBuffer();
    if (res.status === 503) break;
    assert.equal(res.status, 200);
    taken++;
  }
  assert.equal(taken, MAX_SESSIONS - 1);

  const other = await launch();
  try {
    const newcomer = await other.context.newPage();
    await newcomer.goto(url + '/');
    const card = newcomer.locator('.ended-card');
    await card.waitFor();
    assert.equal(await card.locator('h1').textContent(), 'Balemo');
    assert.deepEqual(await card.locator('p').allTextContents(), [
      'El servidor atiende en este momento el número máximo de sesiones.',
      'Intente de nuevo en unos minutos.',
    ]);
    assert.equal(await other.context.cookies().then((c) => c.length), 0);
  } finally {
    await other.close();
  }

  // The user who got in opens a form and closes it again.
  await control(user, 'lblcambiarcompania').click();
  await assert.doesNotReject(control(user, 'dblcompania').locator('select').waitFor());
  await user.close();
});
