// A report printed from the menu opens the preview with the PDF from the
// session's cache.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, BASE, control } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('printing the stock list shows its PDF in the preview', async () => {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(BASE + '/');
  await page.locator('.tree-text', { hasText: 'Existencia por almacén' }).click();
  const frame = control(page, 'urlframeimpresion').locator('iframe');
  await frame.waitFor();
  await page.waitForFunction(() => /ANA_report_\d{6}_\d{6}\.pdf$/.test(
    document.querySelector('[data-name="urlframeimpresion"] iframe')?.getAttribute('src') || ''));
  const src = await frame.getAttribute('src');
  assert.match(await page.locator('.win-cap', { hasText: 'Vista previa' }).textContent(), /Vista previa/);
  // The file is the session's own: fetched with the page's cookie it is a PDF.
  const res = await page.request.get(new URL(src, BASE).href);
  assert.equal(res.status(), 200);
  assert.equal(res.headers()['content-type'], 'application/pdf');
  assert.equal((await res.body()).subarray(0, 5).toString(), '%PDF-');
  await page.close();
});
