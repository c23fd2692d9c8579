// Windows on a small screen (800×600): "Usuarios", larger than the page, opens
// under the main menu's header, keeps its close button in sight and scrolls
// to every control; dragged upwards it stops under the header.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, toMenu, idle } from '../lib.mjs';

const SCREEN = { width: 800, height: 600 };

let browser;
before(async () => { browser = await launch({ viewport: SCREEN }); });
after(async () => { await browser.close(); });

const inScreen = (b) => b.x >= 0 && b.y >= 0 && b.x + b.width <= SCREEN.width && b.y + b.height <= SCREEN.height;
const middle = (b) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });

// The name of the control a click at that point lands on.
const hitAt = (page, p) => page.evaluate(({ x, y }) =>
  document.elementFromPoint(x, y)?.closest('[data-name]')?.dataset.name ?? null, p);

async function openUsers() {
  const page = await toMenu(browser);
  await page.locator('.tree-text b', { hasText: /^Usuarios$/ }).click();
  await control(page, 'gridusr').locator('td', { hasText: /^DEMO$/ }).waitFor();
  await idle(page);
  return page;
}

async function assertUnderHeader(page) {
  const menu = control(page, 'fmenu');
  const header = await menu.locator('[data-name="pnlencabezado"]').boundingBox();
  const win = await control(page, 'fusuarios').boundingBox();
  assert.ok(win.y >= header.y + header.height, `the window's top ${win.y} is over the header`);
  const signOut = await menu.locator('[data-name="UniLabel4"]').boundingBox();
  assert.equal(await hitAt(page, middle(signOut)), 'UniLabel4');
}

test('Usuarios at 800×600 opens under the header, keeps its close button in sight and scrolls to its far controls', async () => {
  const page = await openUsers();
  await assertUnderHeader(page);
  const users = control(page, 'fusuarios');
  const close = users.locator('.win-close');
  assert.ok(inScreen(await close.boundingBox()), 'the close button is off the screen');

  await control(page, 'framenavegador1.btnnuevo').click();
  await control(page, 'editcodigo').locator('input').waitFor({ state: 'visible' });
  await idle(page);
  // The bottom-most and the right-most controls, reached with the mouse wheel
  // as a user would, then clicked where they show.
  const far = [
    { name: 'rgestado', input: control(page, 'rgestado').getByRole('radio', { name: 'Inactivo' }), wheel: [0, 400] },
    { name: 'chknotificacion', input: control(page, 'chknotificacion').locator('input'), wheel: [400, 0] },
  ];
  const body = middle(await users.locator('.win-scroll').boundingBox());
  for (const c of far) {
    await page.mouse.move(body.x, body.y);
    await page.mouse.wheel(...c.wheel);
    const handle = await c.input.elementHandle();
    await page.waitForFunction((e) => {
      const r = e.getBoundingClientRect();
      return r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight &&
        e.closest('.ctl').contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
    }, handle);
    const at = middle(await c.input.boundingBox());
    assert.equal(await hitAt(page, at), c.name);
    await page.mouse.click(at.x, at.y);
    assert.ok(await c.input.isChecked(), `${c.name} was not reached`);
  }

  // Scrolled, the title bar and its close button stay where they were.
  assert.ok(inScreen(await close.boundingBox()));
  await close.click();
  await users.waitFor({ state: 'detached' });
  await page.close();
});

test('a window dragged upwards stops under the header', async () => {
  const page = await openUsers();
  const title = control(page, 'fusuarios').locator('.win-title');
  const from = middle(await title.boundingBox());
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x - 100, 2, { steps: 4 });
  await page.mouse.up();
  await assertUnderHeader(page);
  await page.close();
});
