// A button whose request is on its way takes no second click: "Grabar" of an
// entry pressed twice while the server is slow to answer is disabled until the
// answer is drawn, and what it says is said once.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, toMenu, idle, openInventoryProcess } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('Grabar pressed twice while its request runs is disabled and answers once', async () => {
  const page = await toMenu(browser);
  await openInventoryProcess(page, 'Entradas de productos');
  const form = control(page, 'fajustesdeinventario');
  await form.waitFor();
  await idle(page);
  const grabar = form.locator('[data-name="btngrabar"]');
  assert.ok(await grabar.isEnabled());

  // The server's answers come late, so the second press lands while the first runs.
  let held = 0;
  await page.route('**/api/event', async (route) => {
    held++;
    await new Promise((r) => setTimeout(r, 400));
    await route.continue();
  });
  await grabar.click();
  assert.ok(await grabar.isDisabled(), 'Grabar takes clicks while its request runs');
  await grabar.dispatchEvent('click');
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  await page.unroute('**/api/event');
  await dlg.getByRole('button').first().click();
  await idle(page);
  assert.equal(await page.locator('.dlg').count(), 0, 'the answer came twice');
  assert.equal(held, 1);
  assert.ok(await grabar.isEnabled(), 'Grabar stays disabled after the answer');
  await page.close();
});
