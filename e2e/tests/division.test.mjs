// The demo user opens "División de productos" from the inventory menu, finds
// the demo's refrigerator as the source product through its search, lists
// two components (the stove found through the component search and a new
// door without code), accepts in two presses, saves and prints.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql as sql, gridCell as cell, openInventoryProcess,
  saveDocument } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('a refrigerator is divided into a known and a new component', async () => {
  // An entry type of class 'TR' numbered at the main office (the only one:
  // the demo's transfer entries are numbered there when first posted), the
  // exit type posting takes the source out with, and codes prefixed by the line.
  sql(`insert or ignore into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
         tdo_ediario_banco, tdo_afecta_existencia, tdo_afecta_costo, tdo_requiere_revision, tdo_autorizar_imprimir,
         tdo_ind_logo, tdo_formato_impresion, tdo_estado)
       values ('01', 'DP', 'División de productos', 'TR', 'E', 'N', 'S', 'S', 'N', 'N', 'N', 'M', 'A');
       insert or ignore into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) values ('01', '01', 'DP', 0);
       update parametros_inv set tdo_salida_transferencia = 'TI', par_secuencia_articulos = 'L' where cia_codigo = '01';
       delete from secuencia_documentos_loc where cia_codigo = '01' and loc_codigo = '01' and tdo_codigo = 'ET';`);
  const page = await toMenu(browser);
  await openInventoryProcess(page, 'División de productos');
  const form = control(page, 'fdivisiondeproductos');
  await form.waitFor();
  await idle(page);
  const input = (name) => form.locator(`[data-name="${name}"] input`);
  const button = (name) => form.locator(`[data-name="${name}"]`);
  // The only entry type numbered here is chosen already.
  assert.equal(await form.locator('[data-name="dbltipo"] select option:checked').textContent(),
    'División de productos (DP)');
  assert.equal(await input('editalm_codigo').inputValue(), '01');

  // Picks the row holding `text` in a search frame and accepts it.
  const pick = async (frame, buscar, text) => {
    const search = form.locator(`[data-name="${frame}"]`);
    await search.waitFor();
    await search.locator(`[data-name="${frame}.editbuscar"] input`).fill(buscar);
    await search.locator(`[data-name="${frame}.editbuscar"] input`).press('Tab');
    await idle(page);
    await search.locator(`[data-name="${frame}.UniDBGrid1"] tbody tr`, { hasText: text }).click();
    await idle(page);
    await search.locator(`[data-name="${frame}.UniButton2"]`).click();
    await idle(page);
    await search.waitFor({ state: 'hidden' });
  };

  await button('UniButton1').click();
  await pick('fraartorigen', 'Nevera', 'NEV-10');
  assert.equal(await input('editart_origen').inputValue(), 'NEV-10');
  assert.equal(await input('editarticuloorigen').inputValue(), 'Nevera de 10 pies');

  await input('editcomponentes').fill('2');
  await input('editcomponentes').press('Tab');
  await idle(page);
  await button('UniButton2').click();
  await idle(page);
  await form.locator('[data-name="pnlcomponentes"]').waitFor();

  await button('UniButton6').click();
  await pick('fracomponente', 'Estufa', 'EST-4');
  assert.equal(await input('editart_codigoC').inputValue(), 'EST-4');
  assert.equal(await input('editart_descripcionC').inputValue(), 'Estufa de 4 hornillas E4');
  assert.equal(await input('editcostoC').inputValue(), '9500');
  await input('editcantidadC').fill('1');
  await button('btnokC').click();
  await idle(page);

  await input('editart_descripcionC').fill('Puerta de nevera');
  await input('editcantidadC').fill('1');
  await input('editcostoC').fill('8500');
  await input('editcostoC').press('Tab');
  await idle(page);
  await button('btnokC').click();
  await idle(page);
  const component = (r, c) => form.locator(`[data-name="sgcomponentes"] td[data-r="${r}"][data-c="${c}"]`);
  await component(1, 1).filter({ hasText: 'Puerta de nevera' }).waitFor();
  assert.equal(await component(1, 0).textContent(), '');

  // First press: the door becomes an article of the refrigerator's line; the panel stays.
  await button('btnaceptarC').click();
  await idle(page);
  await component(1, 0).filter({ hasText: /^EL-\d+$/ }).waitFor();
  const nuevo = await component(1, 0).textContent();
  assert.equal(await cell(form, 0, 0).textContent(), '');
  assert.equal(sql(`select art_descripcion || '|' || lin_codigo || '|' || art_codigo_barra || '|' ||
                           printf('%.2f', art_ultimo_costo) from articulos where art_codigo = '${nuevo}'`),
    `Puerta de nevera|EL|${nuevo}|8500.00`);
  // Second press: both components become lines with their typed costs.
  await button('btnaceptarC').click();
  await idle(page);
  await form.locator('[data-name="pnlcomponentes"]').waitFor({ state: 'hidden' });
  await cell(form, 1, 0).filter({ hasText: nuevo }).waitFor();
  assert.equal(await cell(form, 0, 0).textContent(), 'EST-4');
  assert.equal(await input('edittotal').inputValue(), '18,000.00');

  const numero = await saveDocument(page, form);
  assert.match(numero, /^\d+$/);
  const key = `tdo_codigo = 'DP' and tri_codigo = ${numero}`;
  assert.equal(sql(`select tri_tipo || '|' || art_codigo_origen || '|' || tdo_codigo_entrada || '|' || tri_estado || '|' ||
                           printf('%.2f', tri_costo_neto) from transacciones_inv where ${key}`),
    'DIVISION|NEV-10|TI|P|18000.00');
  assert.equal(sql(`select group_concat(art_codigo || ':' || printf('%.2f', dti_costo_unitario), ' ')
                      from (select * from transacciones_inv_detalle where ${key} order by dti_item)`),
    `EST-4:9500.00 ${nuevo}:8500.00`);

  await button('UniButton8').click();
  const frame = control(page, 'urlframeimpresion').locator('iframe');
  await frame.waitFor();
  await page.waitForFunction(() => /\.pdf$/.test(
    document.querySelector('[data-name="urlframeimpresion"] iframe')?.getAttribute('src') || ''));
  assert.equal(sql(`select tri_ind_impresa from transacciones_inv where ${key}`), 'S');
  await page.close();
});
