// The demo user opens "Incautes y entregas voluntarias", brings back the
// goods of the demo's posted credit invoice, saves the entry, looks at the
// invoice's summary and prints it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch, control, idle, toMenu } from '../lib.mjs';

const DATA = process.env.BALEMO_APP_DATA;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const sql = (q) => execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'), q]).toString().trim();
const cell = (form, r, c) => form.locator(`[data-name="sgdetalle"] td[data-r="${r}"][data-c="${c}"]`);

test('the goods of a credit invoice come back as a seizure entry', async () => {
  const page = await toMenu(browser);
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Inventario$/ }) }).click();
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Procesos$/ }) }).first().click();
  await page.locator('.tree-text:visible', { hasText: /^Incautes y entregas voluntarias$/ }).first().click();
  const form = control(page, 'fentradaporincaute');
  await form.waitFor();
  await idle(page);
  // The company's only seizure type is chosen already.
  assert.equal(await form.locator('[data-name="dbltipo"] select option:checked').textContent(),
    'Entrada por incaute (EI)');
  await form.locator('[data-name="dblconceptodc"] select').selectOption({ label: 'Ajuste de inventario (AJ)' });
  await idle(page);
  const input = (name) => form.locator(`[data-name="${name}"] input`);
  await input('edittdo_factura').fill('FT');
  await input('editfactura').fill('1');
  await input('editfactura').press('Tab');
  await idle(page);
  await form.locator('[data-name="UniButton5"]').click();
  await idle(page);
  await cell(form, 0, 0).filter({ hasText: 'NEV-10' }).waitFor();
  assert.equal(await input('edittri_concepto').inputValue(), 'Juana Martínez');
  assert.equal(await input('edittotal').inputValue(), '18,000.00');

  await form.locator('[data-name="btngrabar"]').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'transaccion grabada correctamente');
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  const numero = await input('edittri_codigo').inputValue();
  assert.match(numero, /^\d+$/);
  assert.equal(sql(`select tri_tipo || '|' || tdo_codigo_entrada || '|' || tri_codigo_entrada || '|' || tri_referencia
                      from transacciones_inv where tdo_codigo = 'EI' and tri_codigo = ${numero}`),
    'INCAUTE-E.V.|FT|1|FT-1');

  await form.locator('[data-name="UniButton1"]').click();
  await idle(page);
  const panel = form.locator('[data-name="pnlresumen"]');
  await panel.waitFor();
  await panel.getByText('12,500.00').first().waitFor();
  await form.locator('[data-name="UniButton2"]').click();
  const frame = control(page, 'urlframeimpresion').locator('iframe');
  await frame.waitFor();
  await page.waitForFunction(() => /\.pdf$/.test(
    document.querySelector('[data-name="urlframeimpresion"] iframe')?.getAttribute('src') || ''));
  const res = await page.request.get(new URL(await frame.getAttribute('src'), page.url()).href);
  assert.equal(res.status(), 200);
  assert.equal((await res.body()).subarray(0, 5).toString(), '%PDF-');
  await page.close();
});
