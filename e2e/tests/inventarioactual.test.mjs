// The demo user opens Inventario > Reportes > Inventario actual, narrows it
// to one article of the demo company's main warehouse, reads it and has the
// output box write it as XLSX, which downloads under the report's title.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('the current stock report is written as XLSX', async () => {
  demoSql(`insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_precio, art_estado)
             values ('01', '01', 'E2EIA1', 'Artículo de inventario actual', 'E2E-IA', 125, 'A');
           insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia,
                                          ara_costo_promedio, ara_ultimo_costo)
             values ('01', '01', '01', 'E2EIA1', 6, 80, 90);`);
  const audit = (proceso) => Number(demoSql(`select count(*) from proceso_ejecutado where proceso = '${proceso}'`));
  const before = { read: audit('inventarioactual'), file: audit('impresioninvactual') };
  const page = await toMenu(browser);

  const inventario = page.locator('xpath=//li[div[contains(@class, "tree-row")]//b[normalize-space() = "Inventario"]]');
  await inventario.locator('.tree-row').first().click();
  await inventario.locator('.tree-row:visible', { has: page.locator('.tree-text b', { hasText: /^Reportes$/ }) }).first().click();
  await inventario.locator('.tree-text:visible:not(:has(b))', { hasText: /^Inventario actual$/ }).first().click();
  const form = control(page, 'freporteinventarioactual');
  await form.waitFor();
  await idle(page);

  await form.locator('[data-name="editart_codigo"] input').fill('E2EIA1');
  await form.locator('[data-name="editart_codigo"] input').press('Tab');
  await idle(page);
  assert.equal(await form.locator('[data-name="editart_descripcion"] input').inputValue(), 'Artículo de inventario actual');
  await form.locator('[data-name="btnimprimir"]').click();
  await form.locator('[data-name="framesendto"]').waitFor();
  await idle(page);
  assert.equal(audit('inventarioactual'), before.read + 1);
  await form.locator('[data-name="framesendto.btnxls"]').click();
  await idle(page);
  // A spreadsheet downloads under the report's title; no preview opens.
  const download = page.waitForEvent('download');
  await form.locator('[data-name="framesendto.UniButton3"]').click();
  const file = await download;
  assert.match(file.suggestedFilename(), /^[^_]+\.xlsx$/);
  // An XLSX file is a zip. Read as a stream: the browser may be another process's.
  const bytes = Buffer.concat(await (await file.createReadStream()).toArray());
  assert.equal(bytes.subarray(0, 2).toString(), 'PK');
  await idle(page);
  assert.equal(audit('impresioninvactual'), before.file + 1);
  await page.close();
});
