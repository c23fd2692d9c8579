// The menu page draws the tree's own markup and runs the script its form
// sends once the banner is on the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, BASE } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('tree headers keep their markup and the banner script runs after the banner is drawn', async () => {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(BASE + '/');
  await assert.doesNotReject(page.locator('.tree-text b', { hasText: 'Inventario' }).waitFor());
  await assert.doesNotReject(page.waitForFunction(() => document.getElementById('scroll-text')?.dataset.animado === 'si'));
  assert.equal(await page.locator('#scroll-text').textContent(), 'Bienvenida a la demostración');
  await page.close();
});
