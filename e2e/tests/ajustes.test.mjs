// The demo user opens "Entradas de productos" from the inventory menu, keys
// two lines of the demo articles, saves the adjustment and prints it: the
// preview opens with the document's PDF.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql as sql, gridCell as cell, openInventoryProcess } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('an entry adjustment of two lines is saved and printed', async () => {
  const page = await toMenu(browser);
  await openInventoryProcess(page, 'Entradas de productos');
  const form = control(page, 'fajustesdeinventario');
  await form.waitFor();
  await idle(page);
  assert.match(await page.locator('.win-cap', { hasText: 'Entrada de productos' }).textContent(), /Entrada de productos/);

  await form.locator('[data-name="dbltipo"] select').selectOption({ label: 'Entrada por ajuste (EA)' });
  await idle(page);
  await form.locator('[data-name="dblconceptodc"] select').selectOption({ label: 'Ajuste de inventario (AJ)' });
  await idle(page);
  const input = (name) => form.locator(`[data-name="${name}"] input`);
  const lines = [['NEV-10', '2', '18000'], ['EST-4', '3', '9500.5']];
  for (const [i, [code, qty, cost]] of lines.entries()) {
    await input('editart_codigo').fill(code);
    await input('editart_codigo').press('Tab');
    await idle(page);
    await input('editdti_cantidad').fill(qty);
    await input('editdti_cantidad').press('Tab');
    await idle(page);
    await input('editdti_costo').fill(cost);
    await form.locator('[data-name="btnok"]').click();
    await idle(page);
    await cell(form, i, 0).filter({ hasText: code }).waitFor();
  }
  assert.equal(await input('edittotal').inputValue(), '64,501.50');

  await form.locator('[data-name="btngrabar"]').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'transaccion grabada correctamente');
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  const numero = await input('edittri_codigo').inputValue();
  assert.match(numero, /^\d+$/);
  assert.equal(sql(`select count(*) from transacciones_inv_detalle where tdo_codigo = 'EA' and tri_codigo = ${numero}`), '2');

  await form.locator('[data-name="UniButton8"]').click();
  const frame = control(page, 'urlframeimpresion').locator('iframe');
  await frame.waitFor();
  await page.waitForFunction(() => /_report_\d{6}_\d{6}(_\d+)?\.pdf$/.test(
    document.querySelector('[data-name="urlframeimpresion"] iframe')?.getAttribute('src') || ''));
  const res = await page.request.get(new URL(await frame.getAttribute('src'), page.url()).href);
  assert.equal(res.status(), 200);
  assert.equal((await res.body()).subarray(0, 5).toString(), '%PDF-');
  assert.equal(sql(`select count(*) from proceso_ejecutado where proceso = 'impresion' and tdo_codigo = 'EA' and numero = ${numero}`), '1');
  await page.close();
});

test('the saved adjustment is found with the picker and loaded again', async () => {
  const page = await toMenu(browser);
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Inventario$/ }) }).click();
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Procesos$/ }) }).first().click();
  await page.locator('.tree-text:visible', { hasText: /^Entradas de productos$/ }).first().click();
  const form = control(page, 'fajustesdeinventario');
  await form.waitFor();
  await idle(page);
  const numero = sql("select max(tri_codigo) from transacciones_inv where tdo_codigo = 'EA'");
  await form.locator('[data-name="UniButton4"]').click();
  await idle(page);
  await form.locator('[data-name="frametrs.btnbuscar"]').click();
  await idle(page);
  await form.locator('[data-name="frametrs.UniDBGrid1"] tbody tr', { hasText: 'Entrada por ajuste' }).first().click();
  await idle(page);
  await form.locator('[data-name="frametrs.UniButton2"]').click();
  await idle(page);
  await cell(form, 1, 0).filter({ hasText: 'EST-4' }).waitFor();
  assert.equal(await form.locator('[data-name="edittri_codigo"] input').inputValue(), numero);
  assert.equal(await cell(form, 0, 3).textContent(), '18,000.00');
  assert.equal(await form.locator('[data-name="edittotal"] input').inputValue(), '64,501.50');
  await page.close();
});
