// The demo user opens "Requisición de mercancía" from the inventory menu,
// asks for two demo articles, saves the requisition, prints it, and finds it
// again through the requisition search.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  launch, control, idle, toMenu, demoSql as sql, gridCell as cell, openInventoryProcess, saveDocument, printDocument,
} from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('a requisition of two lines is saved and printed', async () => {
  const page = await toMenu(browser);
  await openInventoryProcess(page, 'Requisición de mercancía');
  const form = control(page, 'frequisiciondeinventario');
  await form.waitFor();
  await idle(page);
  assert.match(await page.locator('.win-cap', { hasText: 'Requisición de inventario' }).textContent(),
    /Requisición de inventario/);

  await form.locator('[data-name="dbltipo"] select').selectOption({ label: 'Requisición de mercancía (RQ)' });
  await idle(page);
  const input = (name) => form.locator(`[data-name="${name}"] input`);
  await input('edittri_concepto').fill('Reposición de sala');
  const lines = [['NEV-10', '2'], ['EST-4', '5']];
  for (const [i, [code, qty]] of lines.entries()) {
    await input('editart_codigo').fill(code);
    await input('editart_codigo').press('Tab');
    await idle(page);
    await input('editdti_cantidad').fill(qty);
    await input('editdti_cantidad').press('Tab');
    await idle(page);
    await form.locator('[data-name="btnok"]').click();
    await idle(page);
    await cell(form, i, 0).filter({ hasText: code }).waitFor();
  }
  assert.equal(await input('edittotal').inputValue(), '2.00');

  const numero = await saveDocument(page, form);
  assert.match(numero, /^\d+$/);
  assert.equal(sql(`select group_concat(art_codigo || ':' || printf('%g', rmd_cantidad), ',') from requisicion_mercancia_detalle
                    where tdo_codigo = 'RQ' and rem_codigo = ${numero}`), 'NEV-10:2,EST-4:5');

  await printDocument(page, form);
  assert.equal(sql(`select count(*) from proceso_ejecutado where proceso = 'impresion' and tdo_codigo = 'RQ'
                    and numero = ${numero}`), '1');
  await page.close();
});

test('the saved requisition is chosen in the search and loaded again', async () => {
  const page = await toMenu(browser);
  await openInventoryProcess(page, 'Requisición de mercancía');
  const form = control(page, 'frequisiciondeinventario');
  await form.waitFor();
  await idle(page);
  const numero = sql("select max(rem_codigo) from requisicion_mercancia where tdo_codigo = 'RQ'");
  await form.locator('[data-name="UniButton4"]').click();
  await idle(page);
  await form.locator('[data-name="framerequisiciones.UniButton1"]').click();
  await idle(page);
  await form.locator('[data-name="framerequisiciones.UniDBGrid1"] tbody tr', { hasText: numero }).first().click();
  await idle(page);
  await form.locator('[data-name="framerequisiciones.UniButton2"]').click();
  await idle(page);
  await cell(form, 1, 0).filter({ hasText: 'EST-4' }).waitFor();
  assert.equal(await form.locator('[data-name="edittri_codigo"] input').inputValue(), numero);
  assert.equal(await form.locator('[data-name="edittri_concepto"] input').inputValue(), 'Reposición de sala');
  assert.equal(await cell(form, 1, 2).textContent(), '5.00');
  await page.close();
});
